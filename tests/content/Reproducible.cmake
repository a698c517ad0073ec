# The content generator must give the same bytes on every run: generate twice into fresh folders
# and compare both with each other and with the assembled game folder.
if(TARGET orlum_content)
  add_test(NAME content_reproducible
           COMMAND ${CMAKE_COMMAND}
                   -DGENERATOR=$<TARGET_FILE:orlum_content>
                   -DSOURCES=${CMAKE_SOURCE_DIR}/content
                   -DGAME=${ORLUM_GAME_DIR}
                   -DPICTURES=${ORLUM_PICTURES_DIR}
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/content_reproducible
                   -P ${CMAKE_CURRENT_LIST_DIR}/scripts/CompareRuns.cmake)
  set_tests_properties(content_reproducible PROPERTIES LABELS content
                       ENVIRONMENT "LSAN_OPTIONS=suppressions=${ORLUM_LSAN_SUPPRESSIONS};QT_QPA_PLATFORM=offscreen")
endif()

# The game-folder checks inflate PNG data themselves to check the row layout.
if(TARGET orlum_tests_content)
  target_link_libraries(orlum_tests_content PRIVATE ZLIB::ZLIB)
endif()
