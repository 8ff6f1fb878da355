# kvx.exe's dependencies in the 64-bit Windows build. CLI11 and toml++ are
# header-only and come from the Debian packages the native build uses; their
# folders are staged on their own, so that no host header (/usr/include)
# reaches the cross compiler. libdivsufsort is cross-built from Debian's
# source by scripts/build and named by DIVSUFSORT_LIBRARY/_INCLUDE_DIR.
set(kvx_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${kvx_host_headers})
foreach(dir CLI toml++)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${kvx_host_headers}/${dir} SYMBOLIC)
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${kvx_host_headers})

# Header-only mode: the compiled library of the Debian package is for Linux.
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
target_include_directories(tomlplusplus::tomlplusplus INTERFACE ${kvx_host_headers})
target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)
