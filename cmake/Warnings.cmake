# Common compile options for every Dravik target.
add_library(dravik_options INTERFACE)
if(MSVC)
  target_compile_options(dravik_options INTERFACE /W4 /utf-8)
  if(DRAVIK_WERROR)
    target_compile_options(dravik_options INTERFACE /WX)
  endif()
else()
  target_compile_options(dravik_options INTERFACE -Wall -Wextra)
  if(DRAVIK_WERROR)
    target_compile_options(dravik_options INTERFACE -Werror)
  endif()
endif()

if(WIN32)
  # windows.h without its min/max macros and rarely used parts.
  target_compile_definitions(dravik_options INTERFACE NOMINMAX WIN32_LEAN_AND_MEAN)
endif()

if(DRAVIK_SANITIZE)
  set(DRAVIK_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(dravik_options INTERFACE ${DRAVIK_SAN_FLAGS})
  target_link_options(dravik_options INTERFACE ${DRAVIK_SAN_FLAGS})
endif()

# Adds one static library for a layer from every .cpp in the current folder.
function(dravik_layer name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC dravik_options)
endfunction()
