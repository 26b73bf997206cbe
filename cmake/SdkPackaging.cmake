# PANDREL_SDK: the packages a developer downloads, made by cpack in the
# build tree's packages/ folder, each holding the headers, the static
# libraries, the CMake package, the pkg-config file, the packer with its
# manual page and the API reference (Install.cmake):
#   Linux:   Pandrel-SDK-<version>-Linux-x86_64.tar.gz and pandrel-dev_<version>_amd64.deb
#   Windows: Pandrel-SDK-<version>-win32.zip (-win64 for the 64-bit build),
#            its pandrel-pack.exe a Windows program that needs system DLLs only.
# A native SDK tree also makes the two Windows ones, each in a tree of its
# own below this one (PANDREL_SDK_WINDOWS, on by default), so that one
# build gives all four.  Like the program's release, the packages are
# reproducible: the release's compile settings, and every member with the
# time of the last commit.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(bits 64)
else()
  set(bits 32)
endif()
if(WIN32)
  set(PANDREL_SDK_ARCH win${bits})
  set(CPACK_GENERATOR ZIP)
else()
  set(PANDREL_SDK_ARCH ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ DEB)
endif()

set(CPACK_PACKAGE_NAME Pandrel-SDK)
set(CPACK_PACKAGE_VENDOR "The Pandrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Pandrel: read files stored in a program's own resources (headers, static libraries, packer)")
set(CPACK_PACKAGE_FILE_NAME Pandrel-SDK-${PROJECT_VERSION}-${PANDREL_SDK_ARCH})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES OFF)

# The .deb: a development package that installs under /usr, where
# find_package and pkg-config look; the static libraries need zlib's.
set(CPACK_DEBIAN_PACKAGE_NAME pandrel-dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Pandrel developers")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
# The summary above is the synopsis line; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The resource-file classes (embedded file, text, zip and encrypted views),\nthe zip reader engine, the packer pandrel-pack, the CMake package, the\npkg-config file and the API reference, for static linking.")
get_property(deb_depends GLOBAL PROPERTY PANDREL_SDK_DEB_DEPENDS)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${deb_depends})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

# Read by cpack when it runs: the member times, and the .deb's prefix.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/SdkPackageConfig.cmake)
set(CPACK_PANDREL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)

# The SDK tree's test: each package unpacked, the example built against it
# and run (tools/test-sdk.sh).  A native tree tests all four.
if(NOT WIN32)
  enable_testing()
  add_test(NAME sdk_packages
    COMMAND sh ${PROJECT_SOURCE_DIR}/tools/test-sdk.sh ${CPACK_PACKAGE_DIRECTORY} ${PROJECT_VERSION}
            ${PROJECT_BINARY_DIR}/sdk-test)
  set_tests_properties(sdk_packages PROPERTIES TIMEOUT 1800)
  # A newcomer's path from the README alone: unpack, copy the ten lines, run.
  add_test(NAME readme_newcomer_path
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/test-docs.py
            ${PROJECT_SOURCE_DIR}/README.md ${CPACK_PACKAGE_DIRECTORY} ${PROJECT_BINARY_DIR}/docs-test)
  set_tests_properties(readme_newcomer_path PROPERTIES TIMEOUT 600)
endif()

option(PANDREL_SDK_WINDOWS "A native SDK tree also makes the two Windows SDKs" ON)
if(WIN32 OR CMAKE_CROSSCOMPILING OR NOT PANDREL_SDK_WINDOWS)
  return()
endif()
include(ExternalProject)
# Found (or fetched) once here, not by the two trees side by side.
pandrel_libdeflate_tarball(libdeflate_tarball)
foreach(arch i686 x86_64)
  if(arch STREQUAL "i686")
    set(name win32)
  else()
    set(name win64)
  endif()
  set(tree ${PROJECT_BINARY_DIR}/windows-${name})
  set(zip Pandrel-SDK-${PROJECT_VERSION}-${name}.zip)
  # Configured and built like this tree, for Windows; its cpack makes the
  # zip, which joins this tree's packages.
  ExternalProject_Add(pandrel_sdk_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${tree}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-${arch}.cmake
               -DCMAKE_BUILD_TYPE=Release -DPANDREL_SDK=ON -DPANDREL_RELEASE=ON
               -DPANDREL_INSTALL=ON -DPANDREL_BUILD_TESTS=OFF -DPANDREL_WERROR=${PANDREL_WERROR}
               -DPANDREL_LIBDEFLATE_TARBALL=${libdeflate_tarball}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${tree}
          COMMAND ${CMAKE_COMMAND} -E chdir ${tree} ${CMAKE_CPACK_COMMAND} -G ZIP
          COMMAND ${CMAKE_COMMAND} -E make_directory ${CPACK_PACKAGE_DIRECTORY}
          COMMAND ${CMAKE_COMMAND} -E copy ${tree}/packages/${zip} ${CPACK_PACKAGE_DIRECTORY}/${zip}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    # One Windows tree at a time (Ninja's console pool), each on every core.
    USES_TERMINAL_BUILD ON
    BUILD_BYPRODUCTS ${CPACK_PACKAGE_DIRECTORY}/${zip})
endforeach()
