# Shared build settings, carried by an interface target instead of global flags.
add_library(pondrix_options INTERFACE)
add_library(pondrix::options ALIAS pondrix_options)
target_compile_options(pondrix_options INTERFACE -Wall -Wextra -Wpedantic)
if(PONDRIX_SANITIZE)
  target_compile_options(pondrix_options INTERFACE -fsanitize=address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pondrix_options INTERFACE -fsanitize=address,undefined)
endif()
# Every program carries a build ID, which the caches the game keeps for itself (the level pack)
# go by: a compiler whose driver does not ask the linker for one by default would leave them off.
target_link_options(pondrix_options INTERFACE -Wl,--build-id)

# lld links the many test executables in a fraction of the time of the default linker (a quarter
# of its CPU time with gcc, for the largest test binary).
find_program(PONDRIX_LLD ld.lld)
option(PONDRIX_USE_LLD "Link with lld when it is installed" ON)
if(PONDRIX_USE_LLD AND PONDRIX_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "^(Clang|GNU)$")
  target_link_options(pondrix_options INTERFACE -fuse-ld=lld)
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
# xxHash: the level pack tells the level files it was made from by their hashes.
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)

# A full build (CI, a fresh clone) spends most of its time reading the same library headers in
# every file and emitting the same template code into every object. So each target compiles its
# sources in batches (a unity build: names local to a file must stay unique in its target, which
# a build with PONDRIX_UNITY_BATCH=0 checks at once), and the library headers are precompiled once
# per configuration and shared by every target.
option(PONDRIX_UNITY "Compile each target's sources in batches" ON)
set(PONDRIX_UNITY_BATCH 8 CACHE STRING "Sources per batch in a unity build (0: all of a target)")
option(PONDRIX_PCH "Precompile the library headers" ON)
set(CMAKE_UNITY_BUILD ${PONDRIX_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${PONDRIX_UNITY_BATCH})
if(PONDRIX_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Inside a batch every source is an included file to gcc, which then warns about each
  # class (or coroutine frame) of a source file that holds a type from its anonymous namespace.
  target_compile_options(pondrix_options INTERFACE -Wno-subobject-linkage)
endif()
if(PONDRIX_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION
   VERSION_LESS 13 AND NOT PONDRIX_SANITIZE)
  # gcc 12 inlines libstdc++'s string code in another order when <string> comes from a
  # precompiled header, and at -O2 then reports out-of-bounds copies inside char_traits.h that
  # the same file compiled without it does not (false positives, none in our code). The
  # sanitizer build checks every access at run time instead.
  target_compile_options(pondrix_options INTERFACE -Wno-array-bounds -Wno-stringop-overflow
                         -Wno-stringop-overread -Wno-restrict)
endif()
if(PONDRIX_PCH)
  add_library(pondrix_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/common.cpp)
  target_link_libraries(pondrix_pch PRIVATE pondrix::options glm::glm nlohmann_json::nlohmann_json)
  target_precompile_headers(pondrix_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/common.h)
endif()

# `target` reads the precompiled headers of `from` (default: the common set) instead of
# building its own: gcc takes them only when the macros and flags that shape them (standard,
# warnings, sanitizers) are the same, which holds for every target but those that compile with
# a library's own macros (SDL's -D_REENTRANT); those pass OWN and get a copy of their own.
function(pondrix_precompiled target)
  if(NOT PONDRIX_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "OWN")
    # Compiled as one batch, the target would read its own copy once: building it costs more
    # than it saves.
    if(PONDRIX_UNITY AND PONDRIX_UNITY_BATCH EQUAL 0)
      return()
    endif()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/common.h)
  elseif(ARGC GREATER 1)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${ARGV1})
  else()
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM pondrix_pch)
  endif()
endfunction()

# Sources of one folder (recursively), picked up without listing each file.
function(pondrix_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
