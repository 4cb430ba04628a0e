#include "engine/platform/build_id.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace engine::platform {
namespace {

// The build-id note among the program's notes, which are laid out as the ELF format says: a
// header, the owner's name and then the note's bytes, each padded to four bytes.
int find_build_id(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto& id = *static_cast<std::string*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
    std::size_t left = segment.p_memsz;
    const std::size_t align = segment.p_align == 8 ? 8 : 4;
    const auto padded = [align](std::size_t n) { return (n + align - 1) & ~(align - 1); };
    while (left >= sizeof(ElfW(Nhdr))) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const std::size_t name_size = padded(note.n_namesz);
      const std::size_t desc_size = padded(note.n_descsz);
      if (name_size > left - sizeof note || note.n_descsz > left - sizeof note - name_size) break;
      const char* name = at + sizeof note;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
          std::memcmp(name, "GNU", 4) == 0) {
        id.assign(name + name_size, note.n_descsz);
        return 1;
      }
      const std::size_t whole = sizeof note + name_size + desc_size;
      if (whole > left) break;
      at += whole;
      left -= whole;
    }
  }
  // The first object listed is the program itself: no library's note stands in for it.
  return 1;
}

}  // namespace

std::string program_build_id() {
  static const std::string id = [] {
    std::string found;
    dl_iterate_phdr(find_build_id, &found);
    return found;
  }();
  return id;
}

}  // namespace engine::platform
