# The five game folders form one library: their subsystems reach one another through the named
# singletons, so a layering among them would be a fiction.
set(game_sources)
foreach(dir framework map play ui rewards)
  pondrix_sources(found ${PROJECT_SOURCE_DIR}/${dir})
  list(APPEND game_sources ${found})
endforeach()
add_library(pondrix_game STATIC ${game_sources})
add_library(pondrix::game ALIAS pondrix_game)
pondrix_precompiled(pondrix_game)
target_link_libraries(pondrix_game PUBLIC pondrix::engine PRIVATE PkgConfig::XXHASH)
# The game and the tools look for share/pondrix/assets beside or above their own folder: an
# install puts the assets there, and the build tree links the source tree's, so a built game
# runs where it was built and wherever it is installed or moved.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/share/pondrix)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${PROJECT_BINARY_DIR}/share/pondrix/assets SYMBOLIC)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/pondrix/assets)
