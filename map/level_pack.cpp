#include "map/level_pack.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include <xxhash.h>

#include "engine/platform/build_id.h"
#include "map/asset_file.h"
#include "map/pack_bytes.h"

namespace pondrix {
namespace {

namespace fs = std::filesystem;

// The pack: this tag and version, the build ID and the level folder, a hash of the rest, then
// the entries. A change of this layout takes another version.
constexpr char kTag[4] = {'P', 'X', 'L', 'V'};
constexpr std::uint32_t kVersion = 1;
// Far above a pack of the shipped levels (some 0.2 MB).
constexpr std::size_t kMaxPackBytes = std::size_t{64} << 20;

}  // namespace

LevelPack::LevelPack(fs::path folder) : folder_(std::move(folder)) {}

LevelPack LevelPack::load(const fs::path& file, const fs::path& folder, std::string* note) {
  LevelPack pack(folder);
  std::error_code ec;
  if (!fs::exists(file, ec)) return pack;  // none made yet
  const auto noted = [&](const std::string& what) {
    if (note) *note = "level pack: " + file.string() + " " + what + "; the level files are read";
    return LevelPack(folder);
  };
  std::string bytes;
  std::string error;
  if (!read_text_file(file, bytes, &error, kMaxPackBytes)) return noted("cannot be read");
  std::string_view in = bytes;
  char tag[sizeof kTag] = {};
  std::uint32_t version = 0;
  std::string_view build;
  std::string_view made_for;
  std::uint64_t hash = 0;
  if (!pack_bytes::take(in, tag, sizeof tag) || std::memcmp(tag, kTag, sizeof tag) != 0 ||
      !pack_bytes::take(in, &version)) {
    return noted("is damaged");
  }
  if (version != kVersion) return noted("was made by another build");
  if (!pack_bytes::take_text(in, build) || !pack_bytes::take_text(in, made_for) ||
      !pack_bytes::take(in, &hash) || XXH3_64bits(in.data(), in.size()) != hash) {
    return noted("is damaged");
  }
  if (build != engine::platform::program_build_id()) return noted("was made by another build");
  if (made_for != folder.string()) return noted("was made for another level folder");
  std::uint32_t count = 0;
  if (!pack_bytes::take(in, &count)) return noted("is damaged");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view name;
    Entry entry;
    std::string_view level;
    if (!pack_bytes::take_text(in, name) || !pack_bytes::take(in, &entry.size) ||
        !pack_bytes::take(in, &entry.hash_low) || !pack_bytes::take(in, &entry.hash_high) ||
        !pack_bytes::take_text(in, level)) {
      return noted("is damaged");
    }
    entry.level = level;
    pack.entries_.insert_or_assign(std::string(name), std::move(entry));
  }
  if (!in.empty()) return noted("is damaged");
  return pack;
}

std::optional<PackedLevel> LevelPack::take(std::string_view name, std::string_view text) {
  const auto it = entries_.find(name);
  if (it == entries_.end() || it->second.size != text.size()) return std::nullopt;
  const XXH128_hash_t hash = XXH3_128bits(text.data(), text.size());
  if (hash.low64 != it->second.hash_low || hash.high64 != it->second.hash_high) return std::nullopt;
  std::optional<PackedLevel> level = PackedLevel::from_bytes(it->second.level);
  it->second.used = level.has_value();
  return level;
}

void LevelPack::add(std::string_view name, std::string_view text, const PackedLevel& level) {
  Entry entry;
  if (!level.append_bytes(entry.level)) return;
  const XXH128_hash_t hash = XXH3_128bits(text.data(), text.size());
  entry.size = text.size();
  entry.hash_low = hash.low64;
  entry.hash_high = hash.high64;
  entry.used = true;
  entries_.insert_or_assign(std::string(name), std::move(entry));
  added_ = true;
}

bool LevelPack::changed() const {
  return added_ || std::any_of(entries_.begin(), entries_.end(),
                               [](const auto& entry) { return !entry.second.used; });
}

bool LevelPack::save(const fs::path& file, std::string* note) const {
  std::string body;
  const auto used = std::count_if(entries_.begin(), entries_.end(),
                                  [](const auto& entry) { return entry.second.used; });
  pack_bytes::put(body, static_cast<std::uint32_t>(used));
  for (const auto& [name, entry] : entries_) {
    if (!entry.used) continue;
    pack_bytes::put_text(body, name);
    pack_bytes::put(body, entry.size);
    pack_bytes::put(body, entry.hash_low);
    pack_bytes::put(body, entry.hash_high);
    pack_bytes::put_text(body, entry.level);
  }
  std::string head(kTag, sizeof kTag);
  pack_bytes::put(head, kVersion);
  pack_bytes::put_text(head, engine::platform::program_build_id());
  pack_bytes::put_text(head, folder_.string());
  pack_bytes::put(head, static_cast<std::uint64_t>(XXH3_64bits(body.data(), body.size())));

  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path part = file.string() + "." + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << head << body;
    out.flush();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(part, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(part, ignored);
    if (note) *note = "level pack: cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

fs::path LevelPack::file_for(const fs::path& cache_dir, const fs::path& folder) {
  const std::string name = folder.string();
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(XXH3_64bits(name.data(), name.size())));
  return cache_dir / ("levels-" + std::string(hex) + ".pack");
}

}  // namespace pondrix
