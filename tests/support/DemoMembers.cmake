# Writes DemoMembers.cpp: the demo archive's member table, read from
# resources/archive/members.txt and the files it names, as the tests'
# DemoMembers() rows.  Run at configure time; the table and its files are
# configure dependencies, so an edit writes the source again.
function(pandrel_write_demo_members table out)
  get_filename_component(source_dir ${table} DIRECTORY)
  file(STRINGS ${table} lines)
  set(rows "")
  set(depends ${table})
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(dir|stored|deflated)[ \t]+([^ \t]+)[ \t]+(.+)$")
      continue()
    endif()
    set(kind ${CMAKE_MATCH_1})
    set(source ${CMAKE_MATCH_2})
    set(name ${CMAKE_MATCH_3})
    set(directory false)
    set(method 0)
    set(content "")
    if(kind STREQUAL "dir")
      set(directory true)
    else()
      if(kind STREQUAL "deflated")
        set(method 8)
      endif()
      file(READ ${source_dir}/${source} hex HEX)
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" content "${hex}")
      list(APPEND depends ${source_dir}/${source})
    endif()
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    if(directory)
      set(size 0)
    endif()
    string(APPEND rows "    {\"${name}\", ${directory}, ${method}, std::string(\"${content}\", ${size})},\n")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
  file(WRITE ${out}.new
"// Generated from resources/archive/members.txt; do not edit.\n"
"#include \"tests/support/DemoArchive.h\"\n\n"
"const std::vector<DemoMember>& DemoMembers() {\n"
"  static const std::vector<DemoMember> rows = {\n${rows}  };\n"
"  return rows;\n"
"}\n")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endfunction()
