# The `docs` target: the API reference made by Doxygen (Debian's doxygen)
# from the public headers, into <build>/docs/html, which the install and the
# SDK packages carry.  Doxygen's warnings are errors, so an undocumented
# class, function, field or status value fails the target; so does a public
# CMake function that the functions' page does not describe.
#
# The headers are those the library targets declare public
# (pandrel_public_headers): a new public header is in the reference by being
# public.  The Linux layer's headers are the Windows calls' stand-ins, not
# the library's interface, and stay out.
find_program(PANDREL_DOXYGEN doxygen)
if(NOT PANDREL_DOXYGEN)
  if(PANDREL_SDK)
    message(FATAL_ERROR "The SDK carries the API reference: install doxygen")
  endif()
  message(STATUS "doxygen not found: no docs target")
  return()
endif()

# Doxygen does not warn of an undocumented enumeration value or constructor:
# a script reads its XML output for every public declaration.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PANDREL_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
set(PANDREL_DOCS_HTML_DIR ${PANDREL_DOCS_DIR}/html)
set(headers "")
foreach(library embedded zipreader platform)
  get_target_property(public ${library} PANDREL_PUBLIC_HEADERS)
  foreach(header ${public})
    if(NOT header MATCHES "^platform/linux/")
      list(APPEND headers ${PROJECT_SOURCE_DIR}/${header})
    endif()
  endforeach()
endforeach()
set(pages ${PROJECT_SOURCE_DIR}/docs/api/mainpage.md ${PROJECT_SOURCE_DIR}/docs/api/cmake-functions.md)
set(function_files ${PROJECT_SOURCE_DIR}/cmake/PandrelResources.cmake)
set(quoted "")
foreach(file ${headers} ${pages})
  list(APPEND quoted "\"${file}\"")
endforeach()
string(JOIN " " PANDREL_DOCS_INPUT ${quoted})
configure_file(${PROJECT_SOURCE_DIR}/docs/api/Doxyfile.in ${PANDREL_DOCS_DIR}/Doxyfile @ONLY)

set(stamp ${PANDREL_DOCS_DIR}/html.stamp)
add_custom_command(OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PANDREL_DOCS_HTML_DIR}
  COMMAND ${CMAKE_COMMAND} "-DFUNCTIONS=${function_files}"
          -DPAGE=${PROJECT_SOURCE_DIR}/docs/api/cmake-functions.md
          -P ${PROJECT_SOURCE_DIR}/docs/api/CheckFunctionPage.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PANDREL_DOCS_DIR}/xml
  COMMAND ${PANDREL_DOXYGEN} ${PANDREL_DOCS_DIR}/Doxyfile
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/docs/api/check-documented.py
          ${PANDREL_DOCS_DIR}/xml
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  DEPENDS ${headers} ${pages} ${function_files} ${PANDREL_DOCS_DIR}/Doxyfile
          ${PROJECT_SOURCE_DIR}/docs/api/comments.awk
          ${PROJECT_SOURCE_DIR}/docs/api/CheckFunctionPage.cmake
          ${PROJECT_SOURCE_DIR}/docs/api/check-documented.py
  COMMENT "API reference (Doxygen, warnings are errors)"
  VERBATIM)
# An SDK tree builds it by default, for its packages.
if(PANDREL_SDK)
  set(in_all ALL)
endif()
add_custom_target(docs ${in_all} DEPENDS ${stamp})
