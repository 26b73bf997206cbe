# PANDREL_RELEASE: the build that is shipped.  The same commit gives the
# same bytes wherever and whenever it is built: no build folder in the
# binaries, no link time in the PE header, and no debug sections (the DWARF
# comes with the static run-time libraries and only helps someone debugging
# those).  The package's member times are fixed in Packaging.cmake.
option(PANDREL_RELEASE "Build the shipped program: reproducible, no debug sections" OFF)
if(NOT PANDREL_RELEASE)
  return()
endif()

# Folders as the compiler sees them, relative to the tree.  The build tree
# usually lies inside the source tree, so its map comes last: GCC tries the
# maps given last first.
add_compile_options(
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=./"
  "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=./build/")

if(WIN32)
  # -s drops the debug sections and the COFF symbol table from what is linked.
  add_link_options(-Wl,--no-insert-timestamp -s)
endif()
