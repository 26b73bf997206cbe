# Read by cpack before it writes the package: every member gets the time of
# the last commit (SOURCE_DATE_EPOCH, which the archive writer reads), so
# that two builds of one commit give the same package.  A SOURCE_DATE_EPOCH
# set by whoever runs cpack wins; outside a git checkout the DOS epoch is
# used.  The ZIP format stores local times: they are written as UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(commit_time "")
  find_program(PANDREL_GIT git)
  if(PANDREL_GIT)
    execute_process(COMMAND ${PANDREL_GIT} log -1 --format=%ct
                    WORKING_DIRECTORY ${CPACK_PANDREL_SOURCE_DIR}
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    if(NOT git_result EQUAL 0)
      set(commit_time "")
    endif()
  endif()
  if(NOT commit_time MATCHES "^[0-9]+$")
    set(commit_time 315532800)  # 1980-01-01, the earliest time a ZIP holds
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
set(ENV{TZ} UTC0)
