# embed_resources(<target> <script.rc> [INCLUDE_DIRS dir...] [DEPENDS file...])
#
# Windows: the script is compiled into <target> by windres; files it names are
# looked up next to the script, then in INCLUDE_DIRS (for generated files).
# Linux: every one-line entry `NAME TYPE "file"` of the script (NAME and TYPE
# a word or a number) becomes a row of a table that the Linux layer's
# FindResourceA serves for the program's own module (the null module handle).
# Everything else in the script is Windows-only and is ignored there.
# A cache entry, so that a parent project that calls embed_resources sees it.
set(PANDREL_RESOURCE_TABLE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ResourceTable.cmake CACHE INTERNAL
    "Writes the Linux resource table")

function(embed_resources target script)
  cmake_parse_arguments(ER "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(script ${script} ABSOLUTE)
  get_filename_component(script_dir ${script} DIRECTORY)
  set(search_dirs ${script_dir} ${ER_INCLUDE_DIRS})

  if(WIN32)
    set(flags "")
    foreach(dir ${search_dirs})
      list(APPEND flags "-I${dir}")
    endforeach()
    target_sources(${target} PRIVATE ${script})
    set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "${flags}"
      OBJECT_DEPENDS "${ER_DEPENDS}")
  else()
    get_filename_component(name ${script} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_resources.cpp)
    string(REPLACE ";" "|" search_arg "${search_dirs}")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DSCRIPT=${script} -DOUTPUT=${out} "-DSEARCH=${search_arg}"
              -P ${PANDREL_RESOURCE_TABLE_SCRIPT}
      DEPENDS ${script} ${ER_DEPENDS} ${PANDREL_RESOURCE_TABLE_SCRIPT}
      COMMENT "Resource table for ${target} from ${name}.rc"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
    target_link_libraries(${target} PRIVATE platform)
  endif()
endfunction()
