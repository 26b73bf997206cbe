# libdeflate, the whole-buffer inflater of members extracted whole, as the
# target `libdeflate`.  Natively it is Debian's libdeflate-dev.  Debian ships
# no mingw build, so a Windows build compiles Debian's source package as a
# static library with the tree's own compile options (in a release, its
# folder maps).  Its one Debian patch touches ARM code only, so the upstream
# tarball is built as it is.
#
# pandrel_libdeflate_tarball(<out>)
#   The tarball a Windows build compiles: PANDREL_LIBDEFLATE_TARBALL when it
#   is set, else the newest one in build/debian-sources, looked for on every
#   configure; when there is none, tools/fetch-debian-sources.sh (the step of
#   tools/install-deps.sh) fetches it there first, unless
#   PANDREL_LIBDEFLATE_FETCH is off.  A tarball that cannot be had stops the
#   configuration, and nothing is cached: the next configure looks again.
set(PANDREL_LIBDEFLATE_TARBALL "" CACHE FILEPATH
    "Debian's orig tarball of libdeflate, built for Windows (empty: the newest in build/debian-sources)")
option(PANDREL_LIBDEFLATE_FETCH
       "Fetch libdeflate's source package with apt-get source when build/debian-sources lacks it" ON)

function(_pandrel_newest_libdeflate_tarball folder out)
  file(GLOB tarballs ${folder}/libdeflate_*.orig.tar.*)
  list(SORT tarballs)
  set(tarball "")
  if(tarballs)
    list(POP_BACK tarballs tarball)
  endif()
  set(${out} "${tarball}" PARENT_SCOPE)
endfunction()

function(pandrel_libdeflate_tarball out)
  if(NOT PANDREL_LIBDEFLATE_TARBALL STREQUAL "")
    if(NOT EXISTS "${PANDREL_LIBDEFLATE_TARBALL}")
      message(FATAL_ERROR "PANDREL_LIBDEFLATE_TARBALL names no file: ${PANDREL_LIBDEFLATE_TARBALL}")
    endif()
    set(${out} "${PANDREL_LIBDEFLATE_TARBALL}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(folder ${root}/build/debian-sources)
  _pandrel_newest_libdeflate_tarball(${folder} tarball)
  if(NOT tarball AND PANDREL_LIBDEFLATE_FETCH)
    message(STATUS "Fetching libdeflate's source package into build/debian-sources")
    execute_process(COMMAND sh ${root}/tools/fetch-debian-sources.sh ${folder})
    _pandrel_newest_libdeflate_tarball(${folder} tarball)
  endif()
  if(NOT tarball)
    message(FATAL_ERROR "libdeflate's source package is missing from build/debian-sources: "
                        "run tools/install-deps.sh (or tools/fetch-debian-sources.sh), or set "
                        "PANDREL_LIBDEFLATE_TARBALL to Debian's libdeflate_*.orig.tar.gz "
                        "(apt-get source --download-only libdeflate)")
  endif()
  set(${out} "${tarball}" PARENT_SCOPE)
endfunction()

if(NOT WIN32)
  find_path(PANDREL_LIBDEFLATE_INCLUDE_DIR libdeflate.h)
  find_library(PANDREL_LIBDEFLATE_LIBRARY NAMES deflate)
  if(NOT PANDREL_LIBDEFLATE_INCLUDE_DIR OR NOT PANDREL_LIBDEFLATE_LIBRARY)
    message(FATAL_ERROR "libdeflate not found: install libdeflate-dev (tools/install-deps.sh)")
  endif()
  # By name, so that the installed package links it from the system too.
  add_library(libdeflate INTERFACE)
  target_link_libraries(libdeflate INTERFACE deflate)
  pandrel_pkg_config_dependency(libdeflate LIBS -ldeflate)
  set_property(GLOBAL APPEND PROPERTY PANDREL_SDK_DEB_DEPENDS libdeflate-dev)
  return()
endif()

pandrel_libdeflate_tarball(tarball)

# Unpacked in the build tree, again whenever the tarball changes.
set(source_root ${PROJECT_BINARY_DIR}/third-party/libdeflate)
file(SHA256 "${tarball}" tarball_hash)
if(NOT EXISTS ${source_root}/${tarball_hash})
  file(REMOVE_RECURSE ${source_root})
  file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION ${source_root})
  file(TOUCH ${source_root}/${tarball_hash})
endif()
file(GLOB source_dir LIST_DIRECTORIES true ${source_root}/libdeflate-*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tarball}")

# The library's own sources, with the flags of its Makefile: the raw
# inflater and deflater, and the CRC-32 the packer stores for each member.
add_library(libdeflate STATIC
  ${source_dir}/lib/deflate_decompress.c
  ${source_dir}/lib/deflate_compress.c
  ${source_dir}/lib/crc32.c
  ${source_dir}/lib/utils.c
  ${source_dir}/lib/x86/cpu_features.c)
target_include_directories(libdeflate PUBLIC $<BUILD_INTERFACE:${source_dir}>)
target_compile_options(libdeflate PRIVATE -O2 -fomit-frame-pointer -std=c99)
set_target_properties(libdeflate PROPERTIES OUTPUT_NAME pandrel_deflate)
