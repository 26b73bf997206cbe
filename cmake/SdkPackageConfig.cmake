# Read by cpack for the SDK packages: every member gets the time of the
# last commit (PackageTimes.cmake); the .deb installs under /usr, the
# archives unpack into a folder of their own that is the prefix.
include(${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_SET_DESTDIR OFF)
endif()
