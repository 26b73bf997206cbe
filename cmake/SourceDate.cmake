# pandrel_source_date(<out> [<source dir>]): the time of the last commit of
# <source dir> (default: the project's) in seconds since 1970, for files
# made at build time that carry a date and for the packages
# (PackageTimes.cmake).  SOURCE_DATE_EPOCH from the environment wins when it
# is set; outside a git checkout it is 1980-01-01, the earliest time a ZIP
# holds.
function(pandrel_source_date out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  set(source_dir ${PROJECT_SOURCE_DIR})
  if(ARGC GREATER 1)
    set(source_dir ${ARGV1})
  endif()
  set(commit_time "")
  find_program(PANDREL_GIT git)
  if(PANDREL_GIT)
    execute_process(COMMAND ${PANDREL_GIT} log -1 --format=%ct
                    WORKING_DIRECTORY ${source_dir}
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
