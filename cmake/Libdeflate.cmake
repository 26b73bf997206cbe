# libdeflate, the whole-buffer inflater of members extracted whole, as the
# target `libdeflate`.  Natively it is Debian's libdeflate-dev.  Debian ships
# no mingw build, so a Windows build compiles Debian's source package as a
# static library with the tree's own compile options (in a release, its
# folder maps).  tools/install-deps.sh fetches that package with apt-get
# source into build/debian-sources; its one Debian patch touches ARM code
# only, so the upstream tarball is built as it is.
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

file(GLOB PANDREL_LIBDEFLATE_TARBALLS
  ${PROJECT_SOURCE_DIR}/build/debian-sources/libdeflate_*.orig.tar.*)
list(SORT PANDREL_LIBDEFLATE_TARBALLS)
list(POP_BACK PANDREL_LIBDEFLATE_TARBALLS tarball)
set(PANDREL_LIBDEFLATE_TARBALL "${tarball}" CACHE FILEPATH
    "Debian's orig tarball of libdeflate, built for Windows")
if(NOT EXISTS "${PANDREL_LIBDEFLATE_TARBALL}")
  message(FATAL_ERROR "libdeflate's source package is missing from build/debian-sources: "
                      "run tools/install-deps.sh, or set PANDREL_LIBDEFLATE_TARBALL to "
                      "Debian's libdeflate_*.orig.tar.gz (apt-get source --download-only "
                      "libdeflate)")
endif()

# Unpacked in the build tree, again whenever the tarball changes.
set(source_root ${PROJECT_BINARY_DIR}/third-party/libdeflate)
file(SHA256 "${PANDREL_LIBDEFLATE_TARBALL}" tarball_hash)
if(NOT EXISTS ${source_root}/${tarball_hash})
  file(REMOVE_RECURSE ${source_root})
  file(ARCHIVE_EXTRACT INPUT "${PANDREL_LIBDEFLATE_TARBALL}" DESTINATION ${source_root})
  file(TOUCH ${source_root}/${tarball_hash})
endif()
file(GLOB source_dir LIST_DIRECTORIES true ${source_root}/libdeflate-*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PANDREL_LIBDEFLATE_TARBALL}")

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
