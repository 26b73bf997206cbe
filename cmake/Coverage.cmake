# Line and branch coverage (the `coverage` preset): everything is compiled
# with gcc's --coverage, the tests write the counts, and the
# `coverage_report` target sums them up per library folder with gcovr:
# build/coverage/coverage/summary.md (per folder), report.txt (per file) and
# index.html (per line).  Counts add up over runs; a fresh tree starts at 0.
option(PANDREL_COVERAGE "Instrument for line and branch coverage (gcc)" OFF)
if(NOT PANDREL_COVERAGE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "PANDREL_COVERAGE needs gcc; configure with the coverage preset")
endif()
find_program(PANDREL_GCOVR gcovr REQUIRED)
add_compile_options(--coverage)
add_link_options(--coverage)

set(PANDREL_COVERAGE_FOLDERS zipreader embedded platform tools/zipwriter)
set(out ${PROJECT_BINARY_DIR}/coverage)
add_custom_target(coverage_report
  COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
  COMMAND ${PANDREL_GCOVR} --root ${PROJECT_SOURCE_DIR} --object-directory ${PROJECT_BINARY_DIR}
          --exclude-throw-branches --exclude-unreachable-branches
          --filter "${PROJECT_SOURCE_DIR}/(zipreader|embedded|platform|tools/zipwriter)/"
          --json-summary ${out}/summary.json --txt ${out}/report.txt
          --html-details ${out}/index.html
  COMMAND ${CMAKE_COMMAND} -DSUMMARY=${out}/summary.json -DOUTPUT=${out}/summary.md
          "-DFOLDERS=${PANDREL_COVERAGE_FOLDERS}" -P ${CMAKE_CURRENT_LIST_DIR}/CoverageSummary.cmake
  COMMENT "Coverage per library folder: ${out}/summary.md"
  VERBATIM)
