# Turns the one-line `NAME TYPE "file"` entries of a resource script into a
# C++ source holding the bytes and a table registered with the Linux layer.
# Called by pandrel_embed_resources with SCRIPT, OUTPUT and SEARCH (dirs
# joined by |).  A file path is absolute or relative to one of SEARCH.
include(${CMAKE_CURRENT_LIST_DIR}/ResourceFilePath.cmake)
string(REPLACE "|" ";" search_dirs "${SEARCH}")
file(STRINGS ${SCRIPT} lines)

set(arrays "")
set(rows "")
set(count 0)

function(resource_key token out_name out_id)
  if(token MATCHES "^[0-9]+$")
    set(${out_name} "nullptr" PARENT_SCOPE)
    set(${out_id} ${token} PARENT_SCOPE)
  else()
    set(${out_name} "\"${token}\"" PARENT_SCOPE)
    set(${out_id} 0 PARENT_SCOPE)
  endif()
endfunction()

foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]+([A-Za-z0-9_]+)[ \t]+\"([^\"]+)\"[ \t]*(//.*)?$")
    continue()
  endif()
  set(res_name ${CMAKE_MATCH_1})
  set(res_type ${CMAKE_MATCH_2})
  set(res_file ${CMAKE_MATCH_3})
  string(REPLACE "\\\\" "/" res_file "${res_file}")

  pandrel_resource_file_path("${res_file}" "${search_dirs}" path)
  if(NOT path)
    message(FATAL_ERROR "${SCRIPT}: resource file \"${res_file}\" not found (looked in ${search_dirs})")
  endif()

  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  if(size EQUAL 0)
    set(bytes "0")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  endif()
  string(APPEND arrays "static const unsigned char kBytes${count}[] = {${bytes}};\n")

  resource_key(${res_name} name_text name_id)
  resource_key(${res_type} type_text type_id)
  string(APPEND rows "    {${name_text}, ${name_id}, ${type_text}, ${type_id}, kBytes${count}, ${size}},\n")
  math(EXPR count "${count} + 1")
endforeach()

if(count EQUAL 0)
  set(rows "    {nullptr, 0, nullptr, 0, nullptr, 0},\n")
endif()

file(WRITE ${OUTPUT}.tmp
"// Generated from ${SCRIPT}; do not edit.\n"
"#include \"platform/linux/WinResource.h\"\n\n"
"namespace {\n"
"${arrays}\n"
"const LinuxResource kResources[] = {\n${rows}};\n\n"
"const LinuxResourceRegistration kRegistration(kResources, ${count});\n"
"}  // namespace\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
