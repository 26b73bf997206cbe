# The API reference's checks, on small headers: one whose every declaration
# is described (in each way the comment filter reads) must pass; one with an
# undescribed function, enumeration value or constructor must fail, naming
# the declaration.
#   cmake -DDOXYGEN=... -DPYTHON=... -DSOURCE=<repository> -DWORK=<folder> -P CheckDocs.cmake
cmake_minimum_required(VERSION 3.21)
set(PROJECT_SOURCE_DIR ${SOURCE})
set(PROJECT_VERSION 0)
set(headers ${SOURCE}/tests/docs/headers)

# run_docs(<header> <out: status> <out: messages>)
function(run_docs header out_status out_messages)
  get_filename_component(name ${header} NAME_WE)
  set(PANDREL_DOCS_DIR ${WORK}/${name})
  set(PANDREL_DOCS_INPUT "\"${headers}/${header}\"")
  file(REMOVE_RECURSE ${PANDREL_DOCS_DIR})
  configure_file(${SOURCE}/docs/api/Doxyfile.in ${PANDREL_DOCS_DIR}/Doxyfile @ONLY)
  execute_process(COMMAND ${DOXYGEN} ${PANDREL_DOCS_DIR}/Doxyfile
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    execute_process(COMMAND ${PYTHON} ${SOURCE}/docs/api/check-documented.py ${PANDREL_DOCS_DIR}/xml
                    RESULT_VARIABLE status OUTPUT_VARIABLE out2 ERROR_VARIABLE err2)
    string(APPEND err "${err2}")
  endif()
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_messages} "${err}" PARENT_SCOPE)
endfunction()

run_docs(Documented.h status messages)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Documented.h was refused:\n${messages}")
endif()
file(GLOB pages ${WORK}/Documented/html/*.html)
set(page "")
foreach(file ${pages})
  file(READ ${file} text)
  string(APPEND page "${text}")
endforeach()
foreach(text "C:\\path" "&lt;file&gt;" "@, \\x and &lt;angle&gt; words" "over two lines"
             "A header whose every declaration")
  string(FIND "${page}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the reference of Documented.h lacks \"${text}\"")
  endif()
endforeach()

foreach(case "UndocumentedFunction.h|Undescribed" "UndocumentedValue.h|KindTwo"
             "UndocumentedConstructor.h|CConstructed")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 header)
  list(GET case 1 name)
  run_docs(${header} status messages)
  if(status EQUAL 0)
    message(FATAL_ERROR "${header} passed, though ${name} is not described")
  endif()
  string(FIND "${messages}" "${name}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${header} failed without naming ${name}:\n${messages}")
  endif()
endforeach()
message(STATUS "the reference refuses what is undescribed and passes what is")
