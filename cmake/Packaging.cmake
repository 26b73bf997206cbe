# The package handed to users: PandrelPt3-<version>-win32.zip (-win64 for
# the 64-bit build) holding the program, a README for users and the licence,
# made by `cpack` in the build tree.  Text files get Windows line ends.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PANDREL_PACKAGE_ARCH win64)
  set(PANDREL_PACKAGE_BITS 64)
else()
  set(PANDREL_PACKAGE_ARCH win32)
  set(PANDREL_PACKAGE_BITS 32)
endif()

set(package_text ${PROJECT_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/package/README.txt.in ${package_text}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_text}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)

# Packaging installs what the build made; it does not build the whole tree
# (tests included) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS PandrelPt3 RUNTIME DESTINATION .)
install(FILES ${package_text}/README.txt ${package_text}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME PandrelPt3)
set(CPACK_PACKAGE_VENDOR "The Pandrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME PandrelPt3-${PROJECT_VERSION}-${PANDREL_PACKAGE_ARCH})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Read by cpack when it runs: fixes the member times.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake)
set(CPACK_PANDREL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
