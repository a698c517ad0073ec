# orlum_library(<subsystem> [DEPS <targets>...])
# Builds src/<subsystem>/*.cpp (not its app/ folder) into the static library orlum_<subsystem>.
# Sources are globbed so that adding a module needs no build-file edit.
function(orlum_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|qrc)$")
  if(srcs)
    file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(orlum_${name} STATIC ${srcs} ${hdrs})
    target_include_directories(orlum_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(orlum_${name} PUBLIC ${ARG_DEPS})
    set_target_properties(orlum_${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  else()
    # A layer without modules yet still passes its dependencies on.
    add_library(orlum_${name} INTERFACE)
    target_include_directories(orlum_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(orlum_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orlum_program(<name> <sources>... DEPS <targets>...): an executable placed in the game folder.
function(orlum_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON RUNTIME_OUTPUT_DIRECTORY ${ORLUM_GAME_DIR})
endfunction()
