# pandrel_source_date(<out>): the time of the last commit in seconds since
# 1970 (SOURCE_DATE_EPOCH from the environment when set), for files made at
# build time that carry a date; outside a git checkout the DOS epoch, as the
# packages use (PackageTimes.cmake).
function(pandrel_source_date out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  set(commit_time "")
  find_program(PANDREL_GIT git)
  if(PANDREL_GIT)
    execute_process(COMMAND ${PANDREL_GIT} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    if(NOT git_result EQUAL 0)
      set(commit_time "")
    endif()
  endif()
  if(NOT commit_time MATCHES "^[0-9]+$")
    set(commit_time 315532800)
  endif()
  set(${out} ${commit_time} PARENT_SCOPE)
endfunction()
