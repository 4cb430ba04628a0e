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
target_link_libraries(pondrix_game PUBLIC pondrix::engine)
target_compile_definitions(pondrix_game PUBLIC PONDRIX_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
