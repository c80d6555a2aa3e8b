# What `cmake --install` adds beside the viewer in bin/: the desktop entry and
# an icon made from the program's logo at build time. Included from
# app/CMakeLists.txt once the viewer target exists.
if(TARGET kelmorandite)
  add_executable(make_icon ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp)
  target_link_libraries(make_icon PRIVATE kel_core)
  target_include_directories(make_icon PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(make_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  kel_warnings(make_icon)

  set(kel_icon ${CMAKE_BINARY_DIR}/generated/kelmorandite.png)
  add_custom_command(
    OUTPUT ${kel_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND make_icon ${kel_icon}
    DEPENDS make_icon
    COMMENT "Making the desktop icon from the logo")
  add_custom_target(kelmorandite_icon ALL DEPENDS ${kel_icon})

  install(FILES ${PROJECT_SOURCE_DIR}/share/kelmorandite.desktop DESTINATION share/applications)
  install(FILES ${kel_icon} DESTINATION share/icons/hicolor/128x128/apps)
endif()
