# Resources for programs that use the Pandrel library, from this source tree
# or from an installed package (both include this file).
#
# pandrel_embed_resources(<target> <script.rc> [INCLUDE_DIRS dir...] [DEPENDS file...])
#
#   Windows: the script is compiled into <target> by windres; files it names
#   are looked up next to the script, then in INCLUDE_DIRS.
#   Linux: every one-line entry `NAME TYPE "file"` of the script (NAME and
#   TYPE a word or a number) becomes a row of a table that the Linux layer's
#   FindResourceA serves for the program's own module (the null module
#   handle).  Everything else in the script is Windows-only and ignored there.
#   No build step reads the bytes of a file, so a file of any size costs a
#   copy.  For an executable, the files are appended to the linked program
#   (`pandrel-pack append-resources`, after every link; the link depends on
#   them) and mapped from its file at run time: neither the assembler nor
#   the linker holds them.  Otherwise (a library, PANDREL_APPEND_RESOURCES
#   set to OFF, no packer, a big-endian target, or a target made in a
#   directory that CMake has finished reading), the assembler copies each
#   file into the object (.incbin; GCC or Clang).  Either way strip keeps
#   the resources.
#   A file path is absolute, or relative to the script's folder (then to each
#   of INCLUDE_DIRS).  A file that is found nowhere stops the configuration,
#   unless DEPENDS names a file of that name (one the build makes).
#   It may be called from any directory, for a target made in any directory.
#
# pandrel_add_archive(<target> <resource-name> [TYPE <type>] [STORE | BEST]
#                     [SEALED [DETERMINISTIC]] [BASE_DIRECTORY <dir>]
#                     [PASSPHRASE_FILE <file> | PASSPHRASE_ENV <variable>
#                      | PASSPHRASE_VARIABLE <cache-var>]
#                     FILES <path>... | DIRECTORY <dir> | MEMBER_TABLE <file>)
#
#   Packs the files (or a folder with all it holds, or the members a table
#   lists: see `pandrel-pack --help`) into a ZIP archive at build time with
#   pandrel-pack, enciphers it when a pass phrase is given, and embeds it in
#   <target> as <resource-name> of type <type> (default BINARY).  Members are
#   named relative to BASE_DIRECTORY (default: DIRECTORY itself, the table's
#   folder, or the current source folder for FILES).  STORE stores the files;
#   BEST deflates them at the packer's smallest level (`--best`: slower, and
#   not for MEMBER_TABLE, whose table names each member's method).  Relative paths are taken
#   from the current source folder.  The pass phrase never reaches a command
#   line: the packer reads PASSPHRASE_FILE, or PASSPHRASE_ENV's environment
#   variable when the build runs (nothing is stored in the build tree);
#   PASSPHRASE_VARIABLE's value is written to a file of the build tree
#   (owner-only) for the packer, and stays in CMakeCache.txt, which others
#   may read.  An empty pass phrase stops the configuration (or the build).
#   SEALED seals the archive (`pandrel-pack seal`, for CSealedEmbeddedFile)
#   instead of enciphering it with XTEA; it needs a pass phrase.
#   DETERMINISTIC seals it reproducibly (`seal --deterministic`).
#   The packer is PANDREL_PACK_EXECUTABLE when set, else the in-tree
#   pandrel-pack, else the installed package's: its pandrel-pack, or for a
#   Windows package in a cross build a native pandrel-pack of its version on
#   the PATH, then its pandrel-pack.exe under CMAKE_CROSSCOMPILING_EMULATOR.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/ResourceFilePath.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/ResourceTable.cmake)

# The one-line file entries of a resource script, as file names.
function(_pandrel_script_files script out)
  file(STRINGS ${script} lines)
  set(files "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*[A-Za-z0-9_]+[ \t]+[A-Za-z0-9_]+[ \t]+\"([^\"]+)\"[ \t]*(//.*)?$")
      string(REPLACE "\\\\" "/" file "${CMAKE_MATCH_1}")
      list(APPEND files "${file}")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Checks that every file the script names exists now or is made by the build
# (named in `generated`, relative paths from the current binary folder);
# returns each entry's file, in the script's order.
function(_pandrel_find_script_files script search_dirs generated out)
  _pandrel_script_files(${script} files)
  set(found "")
  foreach(file IN LISTS files)
    pandrel_resource_file_path("${file}" "${search_dirs}" path)
    if(path)
      get_filename_component(path "${path}" ABSOLUTE)
      list(APPEND found "${path}")
      continue()
    endif()
    get_filename_component(file_name "${file}" NAME)
    set(made "")
    foreach(dep IN LISTS generated)
      get_filename_component(dep_name "${dep}" NAME)
      if(dep_name STREQUAL file_name)
        get_filename_component(made "${dep}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
      endif()
    endforeach()
    if(NOT made)
      string(REPLACE ";" ", " where "${search_dirs}")
      message(FATAL_ERROR "${script}: resource file \"${file}\" not found (looked in ${where})")
    endif()
    list(APPEND found "${made}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# A name for helper targets of <target> that no other call repeats.
function(_pandrel_helper_name target what out)
  get_property(count GLOBAL PROPERTY PANDREL_HELPER_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY PANDREL_HELPER_COUNT ${count})
  string(MAKE_C_IDENTIFIER "${target}_${what}_${count}" name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(pandrel_embed_resources target script)
  cmake_parse_arguments(ER "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(script ${script} ABSOLUTE)
  get_filename_component(script_dir ${script} DIRECTORY)
  set(search_dirs ${script_dir} ${ER_INCLUDE_DIRS})
  _pandrel_find_script_files(${script} "${search_dirs}" "${ER_DEPENDS}" files)
  set(depends ${script} ${files} ${ER_DEPENDS})

  if(WIN32)
    set(flags "")
    foreach(dir ${search_dirs})
      list(APPEND flags "-I${dir}")
    endforeach()
    target_sources(${target} PRIVATE ${script})
    set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "${flags}"
      OBJECT_DEPENDS "${depends}")
    return()
  endif()

  # The table is written now and again whenever the script changes; the
  # program is linked again (appended), or the table's object is compiled
  # again (.incbin), whenever a file it embeds changes.
  get_filename_component(name ${script} NAME_WE)
  _pandrel_helper_name(${target} ${name} helper)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${helper}.cpp)
  _pandrel_append_after_link(${target} ${out} "${files}" section)
  _pandrel_write_resource_table(${script} "${files}" ${out} "${section}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  target_sources(${target} PRIVATE ${out})
  # The table's object depends on the files either way: a changed file
  # compiles it again (it costs nothing) and so links the program again,
  # which appends them anew; and the rules of files the build makes are
  # part of the target's build.
  set_source_files_properties(${out} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${depends}")
  if(TARGET Pandrel::platform)
    target_link_libraries(${target} PRIVATE Pandrel::platform)
  endif()
endfunction()

# A native pandrel-pack on the PATH that says it is of <version>, in <out>
# (empty when there is none): in a cross build it writes the same bytes as
# the Windows packer, without the emulator's start-up.
function(_pandrel_native_packer_on_path version out)
  set(${out} "" PARENT_SCOPE)
  find_program(PANDREL_NATIVE_PACK pandrel-pack PATHS ENV PATH NO_DEFAULT_PATH)
  if(NOT PANDREL_NATIVE_PACK)
    return()
  endif()
  execute_process(COMMAND ${PANDREL_NATIVE_PACK} --version OUTPUT_VARIABLE said
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND said STREQUAL "pandrel-pack (Pandrel) ${version}")
    set(${out} ${PANDREL_NATIVE_PACK} PARENT_SCOPE)
  else()
    message(STATUS "pandrel_add_archive: ${PANDREL_NATIVE_PACK} is not of version ${version}; not used")
  endif()
endfunction()

# The installed package's packer, in <out> (empty when none can run here).
function(_pandrel_package_packer out)
  set(${out} "" PARENT_SCOPE)
  get_property(prefix GLOBAL PROPERTY PANDREL_PACKAGE_PREFIX)
  get_property(version GLOBAL PROPERTY PANDREL_PACKAGE_VERSION)
  if(NOT prefix)
    return()
  endif()
  if(EXISTS "${prefix}/bin/pandrel-pack")
    set(${out} "${prefix}/bin/pandrel-pack" PARENT_SCOPE)
  elseif(EXISTS "${prefix}/bin/pandrel-pack.exe")
    if(CMAKE_HOST_WIN32)
      set(${out} "${prefix}/bin/pandrel-pack.exe" PARENT_SCOPE)
      return()
    endif()
    _pandrel_native_packer_on_path("${version}" native)
    if(native)
      set(${out} ${native} PARENT_SCOPE)
    elseif(CMAKE_CROSSCOMPILING_EMULATOR)
      set(${out} ${CMAKE_CROSSCOMPILING_EMULATOR} "${prefix}/bin/pandrel-pack.exe" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The packer to run and what a command that runs it depends on; both empty
# when there is none.
function(_pandrel_packer_if_any out_command out_depends)
  set(${out_command} "" PARENT_SCOPE)
  set(${out_depends} "" PARENT_SCOPE)
  get_property(in_tree GLOBAL PROPERTY PANDREL_PACK_TARGET)
  set(command "")
  if(PANDREL_PACK_EXECUTABLE)
    set(command ${PANDREL_PACK_EXECUTABLE})
  elseif(NOT in_tree)
    _pandrel_package_packer(command)
  endif()
  if(command)
    # The command may start with a runner (Wine for pandrel-pack.exe): the
    # rule depends on the packer, its last word.
    list(GET command -1 packer)
    set(${out_command} ${command} PARENT_SCOPE)
    set(${out_depends} ${packer} PARENT_SCOPE)
  elseif(in_tree)
    get_property(command GLOBAL PROPERTY PANDREL_PACK_COMMAND)
    set(${out_command} ${command} PARENT_SCOPE)
    set(${out_depends} ${in_tree} PARENT_SCOPE)
  endif()
endfunction()

# The packer to run and what a command that runs it depends on.
function(_pandrel_packer out_command out_depends)
  _pandrel_packer_if_any(command depends)
  if(NOT command)
    message(FATAL_ERROR "pandrel_add_archive: no packer; put the build machine's pandrel-pack "
                        "on the PATH, or set PANDREL_PACK_EXECUTABLE to it, or, for a Windows "
                        "prefix, CMAKE_CROSSCOMPILING_EMULATOR to Wine")
  endif()
  set(${out_command} ${command} PARENT_SCOPE)
  set(${out_depends} ${depends} PARENT_SCOPE)
endfunction()

# Whether a command can still be added to run after <target>'s link: from
# its own directory, or, deferred, from one that holds the current one
# (CMake is still reading it).  The directory that does it, in <out>.
function(_pandrel_link_directory target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  while(dir)
    if(dir STREQUAL target_dir)
      set(${out} ${dir} PARENT_SCOPE)
      return()
    endif()
    get_directory_property(dir DIRECTORY ${dir} PARENT_DIRECTORY)
  endwhile()
endfunction()

# Has the build append <target>'s <files> to it after each link, when it
# can, in a section named for its table (the source <table>), in <out>;
# <out> is empty when the files go in through the assembler instead.
function(_pandrel_append_after_link target table files out)
  set(${out} "" PARENT_SCOPE)
  if(DEFINED PANDREL_APPEND_RESOURCES AND NOT PANDREL_APPEND_RESOURCES)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  _pandrel_packer_if_any(pack pack_depends)
  _pandrel_link_directory(${target} link_dir)
  # The packer appends to little-endian ELF programs only.
  if(NOT type STREQUAL "EXECUTABLE" OR NOT files OR NOT pack OR NOT link_dir OR
     CMAKE_CXX_BYTE_ORDER STREQUAL "BIG_ENDIAN")
    return()
  endif()
  # Sections of different tables of one program differ: named after the
  # table's own path.
  string(MD5 tag "${table}")
  string(SUBSTRING ${tag} 0 16 tag)
  set(section .pandrel.res.${tag})
  foreach(dep IN LISTS pack_depends)
    if(TARGET ${dep})
      add_dependencies(${target} ${dep})
    endif()
  endforeach()
  if(link_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    _pandrel_append_command(${target} ${section} "${pack}" "${files}")
  else()
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${link_dir}]] CALL
      _pandrel_append_command [[${target}]] [[${section}]] [[${pack}]] [[${files}]])")
  endif()
  set(${out} ${section} PARENT_SCOPE)
endfunction()

function(_pandrel_append_command target section pack files)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${pack} append-resources $<TARGET_FILE:${target}> ${section} --remove-on-failure
            ${files}
    COMMENT "Resources appended to ${target}"
    VERBATIM)
endfunction()

# Writes the cache variable's value where the packer reads it: a file that
# changes only when the value does, readable by its owner only.
function(_pandrel_passphrase_file variable path)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "pandrel_add_archive: PASSPHRASE_VARIABLE ${variable} is not set")
  endif()
  get_filename_component(dir ${path} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${path}.new "${${variable}}")
  file(CHMOD ${path}.new PERMISSIONS OWNER_READ OWNER_WRITE)
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

# The packer's `create` arguments and the files the archive depends on.  A
# folder's archive also depends on `list_file`, the folder's entries, which
# changes only when an entry comes, goes or is renamed: the glob is checked
# again at every build, so such a change repacks the folder even when no
# remaining file is newer than the archive.
function(_pandrel_archive_inputs list_file out_args out_depends)
  set(depends "")
  if(AA_MEMBER_TABLE)
    get_filename_component(table ${AA_MEMBER_TABLE} ABSOLUTE)
    get_filename_component(base ${table} DIRECTORY)
    if(AA_BASE_DIRECTORY)
      get_filename_component(base ${AA_BASE_DIRECTORY} ABSOLUTE)
    endif()
    set(args --table ${table})
    set(depends ${table})
    file(STRINGS ${table} lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*(stored|deflated)[ \t]+([^ \t]+)")
        list(APPEND depends ${base}/${CMAKE_MATCH_2})
      endif()
    endforeach()
  elseif(AA_DIRECTORY)
    get_filename_component(dir ${AA_DIRECTORY} ABSOLUTE)
    set(base ${dir})
    set(args ${dir})
    file(GLOB_RECURSE depends CONFIGURE_DEPENDS LIST_DIRECTORIES true ${dir}/*)
    list(SORT depends)
    string(REPLACE ";" "\n" entries "${depends}\n")
    file(WRITE ${list_file}.new "${entries}")
    file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)
    file(REMOVE ${list_file}.new)
    list(APPEND depends ${list_file})
  else()
    set(base ${CMAKE_CURRENT_SOURCE_DIR})
    set(args "")
    foreach(file IN LISTS AA_FILES)
      get_filename_component(file ${file} ABSOLUTE)
      list(APPEND args ${file})
      list(APPEND depends ${file})
    endforeach()
  endif()
  if(AA_BASE_DIRECTORY)
    get_filename_component(base ${AA_BASE_DIRECTORY} ABSOLUTE)
  endif()
  if(AA_STORE)
    list(PREPEND args --store)
  endif()
  if(AA_BEST)
    list(PREPEND args --best)
  endif()
  set(${out_args} --base ${base} ${args} PARENT_SCOPE)
  set(${out_depends} ${depends} PARENT_SCOPE)
endfunction()

# Stops the configuration on a pass phrase that would protect nothing: the
# variable's value, the file's content less one line break (when the file
# exists now; the packer checks one the build makes), the environment
# variable's value when it is set now (the packer reads it at build time).
function(_pandrel_check_passphrase where)
  set(empty FALSE)
  if(AA_PASSPHRASE_VARIABLE)
    # One that is not set is _pandrel_passphrase_file's to report.
    if(DEFINED ${AA_PASSPHRASE_VARIABLE} AND "${${AA_PASSPHRASE_VARIABLE}}" STREQUAL "")
      set(empty TRUE)
    endif()
  elseif(AA_PASSPHRASE_ENV)
    if(DEFINED ENV{${AA_PASSPHRASE_ENV}} AND "$ENV{${AA_PASSPHRASE_ENV}}" STREQUAL "")
      set(empty TRUE)
    endif()
  elseif(AA_PASSPHRASE_FILE AND EXISTS ${AA_PASSPHRASE_FILE})
    file(READ ${AA_PASSPHRASE_FILE} content HEX)
    if(content MATCHES "^(0d)?(0a)?$")
      set(empty TRUE)
    elseif(content MATCHES "^(..)*00")
      message(FATAL_ERROR "${where}: the pass phrase file ${AA_PASSPHRASE_FILE} holds a NUL "
                          "byte; the library reads a pass phrase up to its first NUL, so the "
                          "archive could never be opened")
    endif()
  endif()
  if(empty)
    message(FATAL_ERROR "${where}: the pass phrase is empty; an archive sealed or enciphered "
                        "under it would be protected by nothing")
  endif()
endfunction()

# The packer command that enciphers or seals the archive, and its output.
function(_pandrel_cipher_command pack zip stem phrase_args out_file out_command)
  set(verb encrypt)
  set(file ${stem}.enc)
  if(AA_SEALED)
    set(file ${stem}.sealed)
    set(verb seal)
    if(AA_DETERMINISTIC)
      list(APPEND phrase_args --deterministic)
    endif()
  endif()
  set(${out_file} ${file} PARENT_SCOPE)
  set(${out_command} ${pack} ${verb} ${zip} ${file} ${phrase_args} PARENT_SCOPE)
endfunction()

function(pandrel_add_archive target resource)
  cmake_parse_arguments(AA "STORE;SEALED;BEST;DETERMINISTIC"
    "TYPE;BASE_DIRECTORY;PASSPHRASE_FILE;PASSPHRASE_ENV;PASSPHRASE_VARIABLE;DIRECTORY;MEMBER_TABLE"
    "FILES" ${ARGN})
  set(sources 0)
  foreach(kind FILES DIRECTORY MEMBER_TABLE)
    if(AA_${kind})
      math(EXPR sources "${sources} + 1")
    endif()
  endforeach()
  if(NOT sources EQUAL 1)
    message(FATAL_ERROR "pandrel_add_archive(${target} ${resource}): give one of FILES, "
                        "DIRECTORY and MEMBER_TABLE")
  endif()
  set(phrases 0)
  foreach(kind FILE ENV VARIABLE)
    if(AA_PASSPHRASE_${kind})
      math(EXPR phrases "${phrases} + 1")
    endif()
  endforeach()
  if(phrases GREATER 1)
    message(FATAL_ERROR "pandrel_add_archive(${target} ${resource}): give one of "
                        "PASSPHRASE_FILE, PASSPHRASE_ENV and PASSPHRASE_VARIABLE")
  endif()
  if(AA_DETERMINISTIC AND NOT AA_SEALED)
    message(FATAL_ERROR "pandrel_add_archive(${target} ${resource}): DETERMINISTIC goes with "
                        "SEALED")
  endif()
  if(AA_BEST AND (AA_STORE OR AA_MEMBER_TABLE))
    message(FATAL_ERROR "pandrel_add_archive(${target} ${resource}): BEST goes with FILES or "
                        "DIRECTORY, without STORE")
  endif()
  if(NOT AA_TYPE)
    set(AA_TYPE BINARY)
  endif()

  _pandrel_packer(pack pack_depends)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/pandrel_archives/${target})
  _pandrel_archive_inputs(${dir}/${resource}.files create_args input_depends)
  set(zip ${dir}/${resource}.zip)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
               COMMAND ${pack} create ${zip} ${create_args})
  set(outputs ${zip})
  set(embedded ${zip})
  set(phrase "")
  set(phrase_args "")
  if(AA_PASSPHRASE_FILE)
    get_filename_component(AA_PASSPHRASE_FILE ${AA_PASSPHRASE_FILE} ABSOLUTE)
  endif()
  if(phrases EQUAL 1)
    _pandrel_check_passphrase("pandrel_add_archive(${target} ${resource})")
  endif()
  if(AA_PASSPHRASE_VARIABLE)
    set(phrase ${dir}/${resource}.passphrase)
    _pandrel_passphrase_file(${AA_PASSPHRASE_VARIABLE} ${phrase})
    set(phrase_args --passphrase-file ${phrase})
  elseif(AA_PASSPHRASE_FILE)
    set(phrase ${AA_PASSPHRASE_FILE})
    set(phrase_args --passphrase-file ${phrase})
  elseif(AA_PASSPHRASE_ENV)
    set(phrase_args --passphrase-env ${AA_PASSPHRASE_ENV})
  endif()
  if(AA_SEALED AND NOT phrase_args)
    message(FATAL_ERROR "pandrel_add_archive(${target} ${resource}): SEALED needs "
                        "PASSPHRASE_FILE, PASSPHRASE_ENV or PASSPHRASE_VARIABLE")
  endif()
  if(phrase_args)
    # The packer command may be a runner and the packer: one argument.
    _pandrel_cipher_command("${pack}" ${zip} ${dir}/${resource} "${phrase_args}" embedded
                            cipher_command)
    list(APPEND commands COMMAND ${cipher_command})
    list(APPEND outputs ${embedded})
  endif()
  add_custom_command(OUTPUT ${outputs}
    ${commands}
    DEPENDS ${pack_depends} ${input_depends} ${phrase}
    COMMENT "Archive ${resource} for ${target}"
    VERBATIM)

  # A one-line script that names the archive, for either platform.
  set(script ${dir}/${resource}.rc)
  file(WRITE ${script}.new "${resource} ${AA_TYPE} \"${embedded}\"\n")
  file(COPY_FILE ${script}.new ${script} ONLY_IF_DIFFERENT)
  file(REMOVE ${script}.new)
  _pandrel_helper_name(${target} ${resource} helper)
  add_custom_target(${helper} DEPENDS ${outputs})
  add_dependencies(${target} ${helper})
  pandrel_embed_resources(${target} ${script} DEPENDS ${embedded})
endfunction()
