# The level generator tests also walk a player through a generated world (players) and paint map
# images with the image test fixtures; the walk uses the assembled game folder.
if(TARGET orlum_tests_levelgen)
  target_link_libraries(orlum_tests_levelgen PRIVATE orlum_players)
  target_include_directories(orlum_tests_levelgen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/world)
  add_dependencies(orlum_tests_levelgen game_content)
endif()
