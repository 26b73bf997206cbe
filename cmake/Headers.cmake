# Include folders that make the layers hold.  No target puts the repository
# root on its include path: a target's sources reach the headers of its own
# folders and the public headers of what it links, and any other include of
# the tree fails to build.  Both keep the repository spelling
# ("zipreader/ZipArchive.h"), so the sources need not know which is which.
#
# pandrel_public_headers(<target> <header>...)
#   Headers (paths from the repository root) that the target's users may
#   include.  Each gets a one-line forwarding header under
#   <build>/include/<target>, the target's PUBLIC include directory.  The
#   list is kept in the target's PANDREL_PUBLIC_HEADERS property.
# pandrel_private_headers(<target> <folder>...)
#   Folders (from the repository root) whose headers the target's own
#   sources include: a link to each under <build>/include/<target>.private,
#   a PRIVATE include directory.

function(pandrel_public_headers target)
  set(dir ${PROJECT_BINARY_DIR}/include/${target})
  foreach(header ${ARGN})
    set(real ${PROJECT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${real})
      message(FATAL_ERROR "pandrel_public_headers(${target}): no ${header}")
    endif()
    file(CONFIGURE OUTPUT ${dir}/${header}
         CONTENT "// Generated: the public header ${header} of ${target}.\n#include \"${real}\"\n")
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${dir}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${dir}>)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY PANDREL_PUBLIC_HEADERS ${ARGN})
endfunction()

function(pandrel_private_headers target)
  set(dir ${PROJECT_BINARY_DIR}/include/${target}.private)
  foreach(folder ${ARGN})
    set(link ${dir}/${folder})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

# The headers of <folder> (from the repository root) but the names given
# after EXCEPT, as paths from the repository root, in <out>.
function(pandrel_folder_headers out folder)
  cmake_parse_arguments(FH "" "" "EXCEPT" ${ARGN})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  foreach(name ${FH_EXCEPT})
    list(REMOVE_ITEM headers ${folder}/${name})
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()
