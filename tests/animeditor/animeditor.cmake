# The editor's round trip reads every animation of the assembled game folder.
if(TARGET orlum_tests_animeditor)
  add_dependencies(orlum_tests_animeditor game_content)
endif()
