# Shared build settings, carried by an interface target instead of global flags.
add_library(pondrix_options INTERFACE)
add_library(pondrix::options ALIAS pondrix_options)
target_compile_options(pondrix_options INTERFACE -Wall -Wextra -Wpedantic)
if(PONDRIX_SANITIZE)
  target_compile_options(pondrix_options INTERFACE -fsanitize=address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pondrix_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# The Debian build of cpp-httplib is a compiled library whose classes change with its feature
# macros: users must take its pkg-config flags or they disagree with it about object layouts.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Sources of one folder (recursively), picked up without listing each file.
function(pondrix_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
