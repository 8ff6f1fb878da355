# kvx_config: the TOML settings file of the kvx tool, and the whole-file reads
# and writes the tool shares (whole_file.h). Included by the tool's own
# CMakeLists and by the pack tests; safe to include twice.
if(NOT TARGET kvx_config)
  if(NOT TARGET tomlplusplus::tomlplusplus)  # the Windows build stages its own
    find_package(tomlplusplus CONFIG REQUIRED)
  endif()
  add_library(kvx_config STATIC
    ${CMAKE_CURRENT_LIST_DIR}/config_file.cpp ${CMAKE_CURRENT_LIST_DIR}/whole_file.cpp)
  target_include_directories(kvx_config PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kvx_config PUBLIC kvx_settings PRIVATE kvx_pack kvx_platform tomlplusplus::tomlplusplus)
  kvx_warnings(kvx_config)
endif()
