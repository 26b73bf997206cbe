# GoogleTest, and pandrel_add_test(<target> [GUI]) that registers a test
# program with CTest.  Native programs are split into their test cases;
# Windows programs run whole under Wine (one Wine start per program), in the
# build tree's own prefix, prepared once by the `wine_prefix` fixture.
enable_testing()
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  # No GoogleTest is built for the target: build it from its sources, which
  # Debian's googletest package puts in /usr/src/googletest.
  find_path(PANDREL_GOOGLETEST_SOURCE_DIR googletest/include/gtest/gtest.h
            PATHS /usr/src/googletest NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            DOC "GoogleTest source folder, built for the target in a cross build")
  if(NOT PANDREL_GOOGLETEST_SOURCE_DIR)
    message(FATAL_ERROR "GoogleTest sources not found: set PANDREL_GOOGLETEST_SOURCE_DIR")
  endif()
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${PANDREL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()

  find_program(PANDREL_WINE wine REQUIRED)
  set(PANDREL_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
  # A 64-bit program needs a 64-bit prefix; a 32-bit one runs in a 32-bit
  # prefix, as it would on 32-bit Windows.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PANDREL_WINEARCH win64)
  else()
    set(PANDREL_WINEARCH win32)
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PANDREL_WINE_RUN}
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PANDREL_WINE_RUN})

  add_test(NAME wine_prefix COMMAND ${PANDREL_WINE_RUN} --setup)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  add_test(NAME wine_prefix_stop COMMAND ${PANDREL_WINE_RUN} --cleanup)
  set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120)
else()
  find_package(GTest REQUIRED)
endif()

# Test programs include the helpers of their own layer's folder by their
# repository spelling ("tests/zipreader/TestFiles.h").
function(pandrel_add_test target)
  pandrel_private_headers(${target} tests)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    # The programs share one display, its mouse pointer, focus and clipboard:
    # run them one at a time.
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900
                         RESOURCE_LOCK wine_desktop)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
