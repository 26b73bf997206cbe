# Read by cpack before it writes the package: every member gets the time of
# the last commit (SOURCE_DATE_EPOCH, which the archive writer reads), so
# that two builds of one commit give the same package.  A SOURCE_DATE_EPOCH
# set by whoever runs cpack wins.  The ZIP format stores local times: they
# are written as UTC.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)
pandrel_source_date(commit_time ${CPACK_PANDREL_SOURCE_DIR})
set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
set(ENV{TZ} UTC0)
