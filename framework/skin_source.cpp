/*
 * Keeps one skin list for the whole process, created on first use; set_skin_list replaces its
 * contents, which invalidates references to elements.
 */
#include "framework/skin_source.h"

namespace pondrix {

namespace {

std::vector<skin_data>& storage() {
  static std::vector<skin_data> skins;
  return skins;
}

}  // namespace

const std::vector<skin_data>& skin_list() {
  return storage();
}

void set_skin_list(std::vector<skin_data> skins) {
  storage() = std::move(skins);
}

}  // namespace pondrix
