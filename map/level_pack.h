#pragma once

// Reading and checking the level folder's text costs some 10 ms of CPU at every start, beside
// the window's opening. The level pack, a file in the user's cache folder, keeps each accepted
// level as the registry holds it, beside the size and a 128-bit hash of the file text it came
// from; a later start still reads every file, but takes a level from the pack only when its
// file's text is the one the pack was made from, and reads and checks the file otherwise. A
// pack is used only by the build that wrote it (its build ID is in the pack: another build may
// read or check levels otherwise), only for the folder it was made for, and only whole (a hash
// of its contents): anything else is noted and the files are read.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "map/packed_level.h"

namespace pondrix {

class LevelPack {
 public:
  // An empty pack for the level folder `folder`.
  explicit LevelPack(std::filesystem::path folder);

  // The pack in `file` for `folder`. An empty one when there is no such file, or when it is
  // damaged or was made by another build or for another folder: then `note` says so.
  [[nodiscard]] static LevelPack load(const std::filesystem::path& file,
                                      const std::filesystem::path& folder, std::string* note);

  // The level kept for the level file `name` (its file name) whose text is `text`; nothing when
  // the pack has none made from exactly this text.
  [[nodiscard]] std::optional<PackedLevel> take(std::string_view name, std::string_view text);
  // Keeps `level`, read from `text`, for the file `name`. A level not in the small form is not
  // kept: it is read from its file each time.
  void add(std::string_view name, std::string_view text, const PackedLevel& level);
  // Whether the pack holds other than what take gave and add kept since it was loaded: a level
  // of a file since edited, removed or not asked for, or one added.
  [[nodiscard]] bool changed() const;

  // Writes what take gave and add kept to `file` (beside it first, then renamed into place, so
  // that a reader never sees half of one); false, with the reason in `note`, when it cannot.
  [[nodiscard]] bool save(const std::filesystem::path& file, std::string* note) const;

  // Where the pack of `folder` goes in the cache folder `cache_dir`.
  [[nodiscard]] static std::filesystem::path file_for(const std::filesystem::path& cache_dir,
                                                      const std::filesystem::path& folder);

 private:
  struct Entry {
    std::uint64_t size = 0;
    std::uint64_t hash_low = 0;
    std::uint64_t hash_high = 0;
    std::string level;  // PackedLevel::append_bytes
    bool used = false;  // given by take or kept by add
  };

  std::filesystem::path folder_;
  std::map<std::string, Entry, std::less<>> entries_;
  bool added_ = false;
};

}  // namespace pondrix
