# The pkg-config file lib/pkgconfig/pandrel.pc, for builds that are not
# CMake's (Make, Meson, a plain compiler command).
#
# pandrel_pkg_config_dependency(<pkg-config module> [LIBS <flag>...])
#   Records a library the static libraries need, where its find_package is:
#   the module goes to Requires.private (its include flags, and the order of
#   a --static link), and its link flags (LIBS, or by default what
#   pkg-config says of the module, else nothing) follow ours in Libs, so
#   that a plain `pkg-config --libs pandrel` links too: there are no shared
#   libraries to carry them.
# pandrel_pkg_config_libs(<flag>...)
#   A system library without a pkg-config module (Libs.private and Libs).
# pandrel_write_pkg_config(<libraries...>)
#   Writes the file for the given library targets, in link order, and
#   installs it (called by Install.cmake).
include_guard(GLOBAL)
find_package(PkgConfig QUIET)

function(pandrel_pkg_config_dependency module)
  cmake_parse_arguments(PD "" "" "LIBS" ${ARGN})
  if(NOT DEFINED PD_LIBS AND PKG_CONFIG_FOUND)
    execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --libs-only-l ${module}
                    OUTPUT_VARIABLE PD_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      set(PD_LIBS "")
    endif()
    separate_arguments(PD_LIBS UNIX_COMMAND "${PD_LIBS}")
  endif()
  set_property(GLOBAL APPEND PROPERTY PANDREL_PKG_REQUIRES ${module})
  set_property(GLOBAL APPEND PROPERTY PANDREL_PKG_DEPENDENCY_LIBS ${PD_LIBS})
endfunction()

function(pandrel_pkg_config_libs)
  set_property(GLOBAL APPEND PROPERTY PANDREL_PKG_SYSTEM_LIBS ${ARGN})
endfunction()

function(pandrel_write_pkg_config)
  set(own "")
  foreach(library ${ARGN})
    get_target_property(type ${library} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(name ${library} OUTPUT_NAME)
      list(APPEND own -l${name})
    endif()
  endforeach()
  get_property(requires GLOBAL PROPERTY PANDREL_PKG_REQUIRES)
  get_property(dependency_libs GLOBAL PROPERTY PANDREL_PKG_DEPENDENCY_LIBS)
  get_property(system_libs GLOBAL PROPERTY PANDREL_PKG_SYSTEM_LIBS)
  list(REMOVE_DUPLICATES requires)
  # Two layers may need one system library (bcrypt: the seal and the names
  # of temporary files); once is enough.
  list(REMOVE_DUPLICATES system_libs)
  string(JOIN " " PANDREL_PC_LIBS ${own} ${dependency_libs} ${system_libs})
  string(JOIN ", " PANDREL_PC_REQUIRES_PRIVATE ${requires})
  string(JOIN " " PANDREL_PC_LIBS_PRIVATE ${system_libs})
  set(out ${PROJECT_BINARY_DIR}/pkgconfig/pandrel.pc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pandrel.pc.in ${out} @ONLY)
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
