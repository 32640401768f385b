# The Windows resources of a program: the icon, a version resource and an application
# manifest, compiled by windres into the .exe.
#   dravik_windows_resources(TARGET NAME DESCRIPTION)
# NAME is the program's file name without .exe.
enable_language(RC)

set(DRAVIK_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/app/windows)

function(dravik_windows_resources target name description)
  set(DRAVIK_RC_NAME ${name})
  set(DRAVIK_RC_DESCRIPTION ${description})
  set(DRAVIK_RC_ICON ${DRAVIK_RESOURCE_DIR}/dravik.ico)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/resources-${name})
  set(DRAVIK_RC_MANIFEST ${out}/${name}.exe.manifest)
  configure_file(${DRAVIK_RESOURCE_DIR}/program.manifest.in ${DRAVIK_RC_MANIFEST} @ONLY)
  configure_file(${DRAVIK_RESOURCE_DIR}/program.rc.in ${out}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/${name}.rc)
  # windres does not see that the .rc names these files.
  set_source_files_properties(${out}/${name}.rc PROPERTIES OBJECT_DEPENDS
    "${DRAVIK_RC_ICON};${DRAVIK_RC_MANIFEST}")
endfunction()
