# The installed headers sit in a folder of the project's own name: installed
# into a scratch prefix, include/ holds nothing but pandrel/, so a prefix's
# include root (/usr/include for the .deb) gives no "embedded/..." header,
# and the folder the targets and pandrel.pc name does.
#
#   cmake -DBUILD=<build tree> -DCXX=<compiler> -DWORK=<folder> -P InstalledRoot.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${WORK}/prefix failed")
endif()
file(GLOB entries RELATIVE ${WORK}/prefix/include ${WORK}/prefix/include/*)
if(NOT entries STREQUAL "pandrel")
  message(FATAL_ERROR "include/ holds ${entries}, not pandrel alone")
endif()

file(WRITE ${WORK}/user.cpp "#include \"embedded/EmbeddedFile.h\"\n")
# Only the include root is searched, as a compiler searches /usr/include.
execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -nostdinc -I${WORK}/prefix/include user.cpp
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status ERROR_VARIABLE said)
if(status EQUAL 0 OR NOT said MATCHES "EmbeddedFile.h: No such file or directory")
  message(FATAL_ERROR "the include root gives embedded/EmbeddedFile.h: ${said}")
endif()
execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -I${WORK}/prefix/include/pandrel user.cpp
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "include/pandrel does not give embedded/EmbeddedFile.h: ${said}")
endif()
message(STATUS "headers installed under include/pandrel only")
