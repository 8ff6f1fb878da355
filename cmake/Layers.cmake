# Include roots that keep the layering. Every library sees src/ only through
# a folder of its own in the build tree that holds a link to its own source
# folder; it sees another library's headers only by linking that library.
# A lower layer that includes a higher one's header therefore fails to
# compile instead of quietly growing a cycle.
#
#   core  <  codec, crypto, platform, settings  <  archive, ui  <  extractor (the stub)
#                                                  archive, settings  <  pack  <  tools/kvx
function(kvx_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
