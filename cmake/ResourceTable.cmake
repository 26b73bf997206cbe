# _pandrel_write_resource_table(<script> <files> <output> [<section>])
#
# Writes <output>, a C++ source holding the table that the Linux layer's
# FindResourceA serves, for the one-line `NAME TYPE "file"` entries of a
# resource script; <files> are the entries' files, found, in the script's
# order.  The bytes never pass through CMake nor the C++ front end.  With
# <section>, the table's rows name no bytes: the build appends them to the
# linked program in that section (`pandrel-pack append-resources`), and the
# Linux layer maps them from the program's file, so that neither the
# assembler nor the linker ever holds them.  Without, each resource is one
# top-level assembler block whose .incbin has the assembler copy the file
# into a read-only section.  The source names the files and is rewritten
# only when its text changes; the caller makes what needs the bytes (the
# link, or the table's object) depend on the files.
include_guard(GLOBAL)

# The name or type of a row: a text, or an integer id with a null text.
function(_pandrel_resource_key token out_name out_id)
  if(token MATCHES "^[0-9]+$")
    set(${out_name} "nullptr" PARENT_SCOPE)
    set(${out_id} ${token} PARENT_SCOPE)
  else()
    set(${out_name} "\"${token}\"" PARENT_SCOPE)
    set(${out_id} 0 PARENT_SCOPE)
  endif()
endfunction()

# One resource's bytes: 16-byte aligned, as Windows aligns a resource at
# least to 8, between two hidden symbols.  The symbols are global so that
# link-time optimisation may place the block and its users apart.
function(_pandrel_resource_block symbol path out)
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "\"" "\\\"" path "${path}")
  set(${out}
"asm(R\"pandrel(
  .pushsection .rodata.pandrel_resources,\"a\"
  .balign 16
  .globl ${symbol}_start
  .hidden ${symbol}_start
  .globl ${symbol}_end
  .hidden ${symbol}_end
${symbol}_start:
  .incbin \"${path}\"
${symbol}_end:
  .popsection
)pandrel\");
extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char ${symbol}_start[];
extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char ${symbol}_end[];
" PARENT_SCOPE)
endfunction()

function(_pandrel_write_resource_table script files output)
  set(section "${ARGV3}")
  file(STRINGS ${script} lines)
  # Symbols of different tables of one program must differ: named after
  # the table's own path.
  string(MD5 tag "${output}")
  string(SUBSTRING ${tag} 0 16 tag)
  set(blocks "")
  set(rows "")
  set(count 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]+([A-Za-z0-9_]+)[ \t]+\"([^\"]+)\"[ \t]*(//.*)?$")
      continue()
    endif()
    set(res_name ${CMAKE_MATCH_1})
    set(res_type ${CMAKE_MATCH_2})
    list(GET files ${count} path)
    set(symbol pandrel_resource_${tag}_${count})
    if(NOT section)
      _pandrel_resource_block(${symbol} "${path}" block)
      string(APPEND blocks "${block}\n")
    endif()
    _pandrel_resource_key(${res_name} name_text name_id)
    _pandrel_resource_key(${res_type} type_text type_id)
    if(section)
      string(APPEND rows "    {${name_text}, ${name_id}, ${type_text}, ${type_id}, nullptr, 0},\n")
    else()
      string(APPEND rows "    {${name_text}, ${name_id}, ${type_text}, ${type_id}, ${symbol}_start,\n"
                         "     DWORD(${symbol}_end - ${symbol}_start)},\n")
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    set(rows "    {nullptr, 0, nullptr, 0, nullptr, 0},\n")
  endif()
  # Appended rows are filled in as the table registers.
  set(constness "const ")
  set(registration "kResources, ${count}")
  if(section)
    set(constness "")
    set(registration "kResources, ${count}, \"${section}\"")
  endif()
  file(WRITE ${output}.new
"// Generated from ${script}; do not edit.
#include \"platform/linux/WinResource.h\"

${blocks}namespace {

${constness}LinuxResource kResources[] = {
${rows}};

const LinuxResourceRegistration kRegistration(${registration});
}  // namespace
")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
endfunction()
