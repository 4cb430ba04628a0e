#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pondrix {

// Far above any asset the game ships (a level is tens of kilobytes), far below what would
// strain memory.
inline constexpr std::size_t kMaxAssetFileBytes = std::size_t{1} << 20;

// Reads a whole asset file into `text`. Only a regular file of at most `limit` bytes is read:
// a FIFO in the asset folder would block the read forever and a link to a device such as
// /dev/zero would never end. False, with a reason naming the file, for anything else.
[[nodiscard]] bool read_text_file(const std::filesystem::path& file, std::string& text,
                                  std::string* error, std::size_t limit = kMaxAssetFileBytes);

// Files of one folder, each read as read_text_file reads it, with the same reasons, but looked
// up from the folder opened once rather than along the whole path each time (the level folder's
// 195 files at every start, behind a link in a build tree).
class AssetFolder {
 public:
  explicit AssetFolder(std::filesystem::path folder);
  ~AssetFolder();
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  // read_text_file(file, ...) for a `file` of this folder (one its listing gave).
  [[nodiscard]] bool read(const std::filesystem::path& file, std::string& text, std::string* error,
                          std::size_t limit = kMaxAssetFileBytes) const;

 private:
  std::filesystem::path folder_;
  int fd_;  // the folder, or -1 when it cannot be opened: each file is then opened by its path
};

// The asset folder (the one that holds "Pondrix/") that belongs to the running executable:
// share/pondrix/assets in the executable's folder or up to three folders above it. That is
// where `cmake --install` puts it beside bin/, and where the build tree links the source
// tree's assets, so the game and the tools find theirs wherever they were built or installed.
// "assets" (below the working folder) when there is none.
[[nodiscard]] std::filesystem::path default_asset_dir();

}  // namespace pondrix
