# The media generator writes <build>/media from the sources under media/.
# It is a build tool, so it is never built with the sanitizers (they would
# only slow the encoders down).
file(GLOB MEDIAGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/mediagen/*.cpp)
find_library(MP3LAME_LIB mp3lame REQUIRED)
add_executable(mediagen ${MEDIAGEN_SOURCES})
target_link_libraries(mediagen PRIVATE PkgConfig::PNG PkgConfig::SDL2 PkgConfig::FONTCONFIG
                                       ${MP3LAME_LIB} Threads::Threads)
target_compile_options(mediagen PRIVATE -fno-sanitize=all -O2)
target_link_options(mediagen PRIVATE -fno-sanitize=all)

file(GLOB_RECURSE MEDIA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/media/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/media/.stamp
  COMMAND mediagen ${CMAKE_SOURCE_DIR}/media ${CMAKE_BINARY_DIR}/media
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/media/.stamp
  DEPENDS mediagen ${MEDIA_SOURCES}
  COMMENT "Generating the media folder")
add_custom_target(media ALL DEPENDS ${CMAKE_BINARY_DIR}/media/.stamp)
add_dependencies(tarnhollow_tests media)
add_dependencies(tarnhollow media)

# The score reader, synthesiser and meter need no encoder, so the unit tests build
# them too (with the test binary's own flags).
target_sources(tarnhollow_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/mediagen/sound_score.cpp
                                        ${CMAKE_SOURCE_DIR}/tools/mediagen/sound_meter.cpp
                                        ${CMAKE_SOURCE_DIR}/tools/mediagen/sound_synth.cpp)
