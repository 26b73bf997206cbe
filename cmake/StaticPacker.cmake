# The packer linked with the static archives of its largest libraries where
# the system has them (libcrypto, libstdc++ and libgcc): a command run for
# every listing and extraction then starts without loading and relocating
# them, which took longer than listing a small archive.  Libraries
# name their dependencies through pandrel_static_or, which gives the static
# archive only to a target whose PANDREL_LINK_STATIC property is set (the
# packer), and the usual item to every other target and to installed users.
include_guard(GLOBAL)

set(_pandrel_static_default OFF)
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT PANDREL_COVERAGE
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_pandrel_static_default ON)
endif()
option(PANDREL_STATIC_PACKER "Link pandrel-pack with the static archives of its libraries"
       ${_pandrel_static_default})

# pandrel_static_or(<out> <archive name> <item>): in <out>, a link item that
# is the static archive <archive name> (libcrypto.a, ...) for a target with
# PANDREL_LINK_STATIC set, when the archive is found, and <item> otherwise.
function(pandrel_static_or out archive item)
  string(MAKE_C_IDENTIFIER "PANDREL_STATIC_${archive}" variable)
  if(PANDREL_STATIC_PACKER)
    find_library(${variable} NAMES ${archive})
  endif()
  if(NOT PANDREL_STATIC_PACKER OR NOT ${variable})
    set(${out} "${item}" PARENT_SCOPE)
    return()
  endif()
  set(${out}
      "$<IF:$<BOOL:$<TARGET_PROPERTY:PANDREL_LINK_STATIC>>,$<BUILD_INTERFACE:${${variable}}>,${item}>"
      PARENT_SCOPE)
endfunction()

# pandrel_link_static(<target>): <target> takes the static archives and
# links libstdc++ and libgcc statically.
function(pandrel_link_static target)
  if(PANDREL_STATIC_PACKER)
    set_target_properties(${target} PROPERTIES PANDREL_LINK_STATIC ON)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
