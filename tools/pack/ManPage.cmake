# Makes the manual page from its source, with the version and the date of
# the last commit, so that two builds of one commit give the same page.
#   cmake -DIN=<pandrel-pack.1.in> -DOUT=<pandrel-pack.1> -DVERSION=<version>
#         -DDATE_EPOCH=<seconds since 1970> -P ManPage.cmake
cmake_minimum_required(VERSION 3.21)
set(ENV{SOURCE_DATE_EPOCH} ${DATE_EPOCH})
string(TIMESTAMP PANDREL_MAN_DATE "%Y-%m-%d" UTC)
set(PANDREL_VERSION ${VERSION})
configure_file(${IN} ${OUT} @ONLY)
