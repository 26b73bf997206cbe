# `cmake --install`: the library's public headers, its static libraries, the
# packer (the build machine's in a native build, pandrel-pack.exe in a
# Windows one) with its manual page, the CMake package Pandrel, whose users
# get Pandrel::embedded, Pandrel::zipreader, pandrel_embed_resources and
# pandrel_add_archive from find_package(Pandrel CONFIG REQUIRED), the
# pkg-config file, and the API reference when the docs target is built.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Pandrel)

# Installed beside other libraries, their files carry the project's name.
foreach(library platform zipreader embedded)
  set_target_properties(${library} PROPERTIES OUTPUT_NAME pandrel_${library})
endforeach()
# A Windows build's libdeflate is compiled here and installed beside them.
install(TARGETS platform zipreader embedded libdeflate EXPORT PandrelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The public headers each library declares, with their repository spelling
# under include/pandrel/: the folders embedded/, zipreader/ and platform/
# are too generic a name for /usr/include.  That folder is the include path
# the targets and pandrel.pc give, so "embedded/EmbeddedZip.h" is still how
# a user includes them.
set(PANDREL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/pandrel)
foreach(library platform zipreader embedded)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:${PANDREL_INSTALL_INCLUDEDIR}>)
  else()
    target_include_directories(${library} PUBLIC $<INSTALL_INTERFACE:${PANDREL_INSTALL_INCLUDEDIR}>)
  endif()
  get_target_property(headers ${library} PANDREL_PUBLIC_HEADERS)
  foreach(header ${headers})
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${PANDREL_INSTALL_INCLUDEDIR}/${folder})
  endforeach()
endforeach()
if(TARGET pandrel-pack)
  install(TARGETS pandrel-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET pandrel_pack_man_page)
  install(FILES ${PANDREL_PACK_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# Link order: each library before the ones it calls.
pandrel_write_pkg_config(embedded zipreader libdeflate platform)
if(TARGET docs)
  # OPTIONAL: a tree whose docs target was not built installs without them.
  install(DIRECTORY ${PANDREL_DOCS_HTML_DIR}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/api OPTIONAL)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A Windows prefix carries its mingw toolchain file, so that a cross build
# against it needs nothing of this tree.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/mingw-${CMAKE_SYSTEM_PROCESSOR}.cmake
          DESTINATION ${package_dir})
endif()

install(EXPORT PandrelTargets NAMESPACE Pandrel:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PandrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PandrelConfig.cmake
  INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PandrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/PandrelConfig.cmake
  ${PROJECT_BINARY_DIR}/PandrelConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/PandrelResources.cmake
  ${CMAKE_CURRENT_LIST_DIR}/ResourceTable.cmake
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFilePath.cmake
  DESTINATION ${package_dir})
