# The header-only libraries of dravik-cli (CLI11, nlohmann/json) for cross builds, taken
# from the build machine. Only their own folders go on the include path: the machine's
# /usr/include as a whole would put its C library's headers before the cross compiler's.
set(DRAVIK_HOST_INCLUDE /usr/include CACHE PATH "Where the build machine keeps CLI/ and nlohmann/")
set(DRAVIK_HOST_PACKAGES /usr/share/cmake CACHE PATH "The build machine's CMake package files")

set(dir ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${dir})
foreach(sub CLI nlohmann)
  if(NOT EXISTS ${DRAVIK_HOST_INCLUDE}/${sub})
    message(FATAL_ERROR "${DRAVIK_HOST_INCLUDE}/${sub} not found "
                        "(Debian: apt-get install libcli11-dev nlohmann-json3-dev)")
  endif()
  file(CREATE_LINK ${DRAVIK_HOST_INCLUDE}/${sub} ${dir}/${sub} SYMBOLIC COPY_ON_ERROR)
endforeach()
set(CLI11_INCLUDE_DIR ${dir} CACHE PATH "CLI11 headers" FORCE)

# A package file of our own in place of nlohmann_json's, which names /usr/include; its
# version file (the same on every platform for a header-only library) is the real one.
set(packages ${CMAKE_BINARY_DIR}/host-packages/nlohmann_json)
file(MAKE_DIRECTORY ${packages})
file(COPY_FILE ${DRAVIK_HOST_PACKAGES}/nlohmann_json/nlohmann_jsonConfigVersion.cmake
     ${packages}/nlohmann_jsonConfigVersion.cmake ONLY_IF_DIFFERENT)
file(WRITE ${packages}/nlohmann_jsonConfig.cmake
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
     "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
     "    INTERFACE_INCLUDE_DIRECTORIES \"${dir}\")\n"
     "endif()\n")
set(nlohmann_json_DIR ${packages} CACHE PATH "nlohmann_json package" FORCE)
