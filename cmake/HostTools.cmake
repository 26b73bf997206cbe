# Host programs: tools that run on the build machine during the build (the
# archive and icon makers, the test fixture generator).  They are ordinary
# targets of this tree.  A native build builds and runs them in place; a
# cross build configures this same source tree once more for the build
# machine, as an ExternalProject with the tests off (whose default build is
# then the host programs and the libraries under them), and runs those.
#
# pandrel_host_program_output(<target>)
#   In the tree's own folder: puts a host program where a cross build finds it.
# pandrel_host_program(<target> <path var> <depends var>)
#   Where a rule runs: the program's path and what the rule must depend on.
set(PANDREL_HOST_PROGRAMS make_archives make_icon embedded_fixtures)

function(pandrel_host_program_output target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/host-bin)
endfunction()

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(PANDREL_HOST_DIR ${PROJECT_BINARY_DIR}/host-tools)
  set(host_files "")
  foreach(program ${PANDREL_HOST_PROGRAMS})
    list(APPEND host_files ${PANDREL_HOST_DIR}/host-bin/${program})
  endforeach()
  # The build machine's own compiler and zlib: the environment's, not the
  # cross toolchain's.
  ExternalProject_Add(pandrel_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PANDREL_HOST_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPANDREL_BUILD_TESTS=OFF
               -DPANDREL_WERROR=${PANDREL_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host_files})
endif()

function(pandrel_host_program target out_path out_depends)
  if(CMAKE_CROSSCOMPILING)
    set(path ${PANDREL_HOST_DIR}/host-bin/${target})
    # A target-level order, plus the file, so that a rebuilt tool remakes.
    set(${out_path} ${path} PARENT_SCOPE)
    set(${out_depends} pandrel_host_tools ${path} PARENT_SCOPE)
  else()
    set(${out_path} $<TARGET_FILE:${target}> PARENT_SCOPE)
    set(${out_depends} ${target} PARENT_SCOPE)
  endif()
endfunction()
