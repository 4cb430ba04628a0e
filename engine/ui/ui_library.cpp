/*
 * Loads a folder's sprite sheet and layouts into one library, which callers then search by name.
 * Sprites come first because load_layout() is given them in its context; a failure at either stage
 * returns nullopt and drops what was loaded so far.
 */
#include "engine/ui/ui_library.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

std::optional<UiLibrary> UiLibrary::load(const fs::path& folder, const LayoutControls& controls,
                                         std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (error) *error = folder.string() + ": no such folder";
    return std::nullopt;
  }
  UiLibrary library;
  std::optional<SpriteLibrary> sprites = SpriteLibrary::load(folder / kSpriteFile, error);
  if (!sprites) return std::nullopt;
  library.sprites_ = std::move(*sprites);

  // In name order, so the first bad file reported is the same on every machine.
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    // The sheet has the same extension, so it is left out by name.
    if (path.extension() == ".json" && path.filename() != kSpriteFile) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  const LayoutContext context{library.sprites_, controls};
  for (const fs::path& file : files) {
    std::optional<Layout> layout = load_layout(file, context, error);
    if (!layout) return std::nullopt;
    library.layouts_.emplace(file.stem().string(), std::move(*layout));
  }
  return library;
}

const Layout* UiLibrary::layout(std::string_view name) const {
  // The map's std::less<> lets a string_view be looked up without building a string.
  const auto it = layouts_.find(name);
  return it == layouts_.end() ? nullptr : &it->second;
}

}  // namespace engine
