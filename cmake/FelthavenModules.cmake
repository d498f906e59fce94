# Parts of the application library that need a large library of their own (Qt Charts for the
# chart, Qt Multimedia for the sound output, GStreamer for the WebRTC layer) are built twice from
# one object library: as a static target that the tests and benchmarks link, and as a module beside
# app.so (data/<name>.so) that the program loads when the part is first used, so that the program
# starts without those libraries.

# How app.so and its modules are linked (see app/CMakeLists.txt).
set(FELTHAVEN_LIBRARY_LINK_OPTIONS -Wl,--as-needed -Wl,-O1 "$<$<CONFIG:Release>:-Wl,--gc-sections>")

# felthaven_lazy_part(<consumer> <direct> <loader>): <consumer> reaches the part through functions
# that the static target <direct> implements with the part itself and <loader> by loading the
# module. The application library links the loader; every other program links the part.
function(felthaven_lazy_part consumer direct loader)
  target_link_libraries(${consumer} PUBLIC
    "$<IF:$<BOOL:$<TARGET_PROPERTY:FELTHAVEN_LOADS_MODULES>>,${loader},${direct}>")
endfunction()

# felthaven_module(<name> OBJECTS <object library> SOURCES <entry sources> LIBS <libraries>): the
# module data/<name>.so, made of the part's objects and its entry; what else it uses it takes from
# app.so, which loads it.
function(felthaven_module name)
  cmake_parse_arguments(M "" "OBJECTS" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE $<TARGET_OBJECTS:${M_OBJECTS}> ${M_SOURCES})
  target_link_libraries(${name} PRIVATE app ${M_LIBS})
  target_link_options(${name} PRIVATE ${FELTHAVEN_LIBRARY_LINK_OPTIONS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/plugins)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/data
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  set_property(GLOBAL APPEND PROPERTY FELTHAVEN_MODULES ${name})
endfunction()
