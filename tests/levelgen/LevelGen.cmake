# The level generator tests also walk a player through a generated world (players) and paint map
# images with the image test fixtures; the walk uses the assembled game folder, and an independent
# checker in Python reads the generated files.
if(TARGET orlum_tests_levelgen)
  target_link_libraries(orlum_tests_levelgen PRIVATE orlum_players)
  target_include_directories(orlum_tests_levelgen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/players)
  target_compile_definitions(orlum_tests_levelgen PRIVATE
                             LEVELGEN_CHECK_WORLD="${CMAKE_CURRENT_SOURCE_DIR}/levelgen/check_world.py")
  add_dependencies(orlum_tests_levelgen game_content)
endif()

# Test support: draws a generated world into one picture (scripts/check-levelgen.sh uses it).
add_executable(levelgen_draw_world ${CMAKE_CURRENT_SOURCE_DIR}/levelgen/drawworld/DrawWorld.cpp)
target_link_libraries(levelgen_draw_world PRIVATE orlum_world)
set_target_properties(levelgen_draw_world PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
