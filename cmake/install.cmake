# What `cmake --install` and the Debian package (cmake/package.cmake) put
# beside the viewer and the headless runner: the desktop entry, the icons in
# the sizes desktops look up, the AppStream metadata and the manual pages.
# Included from frontends/CMakeLists.txt once the viewer target exists. Everything
# installed is made when the viewer is, so that installing works after a
# build of the viewer alone (./run.sh) as after a build of everything.
include(GNUInstallDirs)
if(TARGET kelmorandite-replay)
  install(TARGETS kelmorandite-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The video encoder and picture writer modules are looked for in
# lib/kelmorandite beside the programs' bin folder (host/program_module.cpp),
# whatever the prefix.
if(TARGET kel_video_module)
  install(TARGETS kel_video_module LIBRARY DESTINATION lib/kelmorandite)
endif()
if(TARGET kel_png_module)
  install(TARGETS kel_png_module LIBRARY DESTINATION lib/kelmorandite)
endif()

if(TARGET kelmorandite)
  install(TARGETS kelmorandite RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  add_executable(make_icon ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp)
  target_link_libraries(make_icon PRIVATE kel_core)
  target_include_directories(make_icon PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(make_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  kel_warnings(make_icon)

  set(kel_generated ${CMAKE_BINARY_DIR}/generated)
  set(kel_icon_sizes 48 64 128 256)
  # The window hands the desktop the same icons, built into the viewer.
  set(kel_icon_source ${kel_generated}/viewer_icons.cpp)
  set(kel_icon_arguments --source ${kel_icon_source})
  set(kel_icons)
  foreach(size ${kel_icon_sizes})
    list(APPEND kel_icon_arguments ${size} ${kel_generated}/icons/kelmorandite-${size}.png)
    list(APPEND kel_icons ${kel_generated}/icons/kelmorandite-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${kel_icons} ${kel_icon_source}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kel_generated}/icons
    COMMAND make_icon ${kel_icon_arguments}
    DEPENDS make_icon
    COMMENT "Making the desktop icons from the first picture of the carpet")
  target_sources(kelmorandite PRIVATE ${kel_icon_source})

  # The manual pages carry the project's version; installed compressed, as
  # Debian's man expects them.
  set(kel_man_pages)
  foreach(page kelmorandite kelmorandite-replay)
    configure_file(${PROJECT_SOURCE_DIR}/share/${page}.6.in ${kel_generated}/man/${page}.6 @ONLY)
    add_custom_command(
      OUTPUT ${kel_generated}/man/${page}.6.gz
      COMMAND gzip -9 -n -c ${kel_generated}/man/${page}.6 > ${kel_generated}/man/${page}.6.gz
      DEPENDS ${kel_generated}/man/${page}.6
      COMMENT "Compressing the manual page ${page}(6)")
    list(APPEND kel_man_pages ${kel_generated}/man/${page}.6.gz)
  endforeach()
  # Debian's changelog of the package, beside its copyright.
  configure_file(${PROJECT_SOURCE_DIR}/share/changelog.in ${kel_generated}/doc/changelog @ONLY)
  add_custom_command(
    OUTPUT ${kel_generated}/doc/changelog.gz
    COMMAND gzip -9 -n -c ${kel_generated}/doc/changelog > ${kel_generated}/doc/changelog.gz
    DEPENDS ${kel_generated}/doc/changelog
    COMMENT "Compressing the changelog")
  configure_file(${PROJECT_SOURCE_DIR}/share/org.example.kelmorandite.metainfo.xml.in
                 ${kel_generated}/org.example.kelmorandite.metainfo.xml @ONLY)

  add_custom_target(kelmorandite_desktop_files DEPENDS ${kel_icons} ${kel_man_pages} ${kel_generated}/doc/changelog.gz)
  add_dependencies(kelmorandite kelmorandite_desktop_files kelmorandite-replay)

  install(FILES ${PROJECT_SOURCE_DIR}/share/org.example.kelmorandite.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${kel_generated}/org.example.kelmorandite.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size ${kel_icon_sizes})
    install(FILES ${kel_generated}/icons/kelmorandite-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kelmorandite.png)
  endforeach()
  install(FILES ${kel_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # Debian keeps a package's licence as doc/PACKAGE/copyright and its history
  # as doc/PACKAGE/changelog.gz.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES ${kel_generated}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
