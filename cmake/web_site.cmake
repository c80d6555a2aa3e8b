# The static site in site/: the page, the program, its icon. Included from
# frontends/page/CMakeLists.txt once the page's program exists.
set(kel_site ${CMAKE_BINARY_DIR}/site)
set(kel_site_page ${PROJECT_SOURCE_DIR}/host/web/site/index.html)
add_custom_command(
  OUTPUT ${kel_site}/index.html ${kel_site}/kelmorandite.js ${kel_site}/kelmorandite.wasm ${kel_site}/kelmorandite.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kel_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${kel_site_page} ${kel_site}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:kelmorandite>/kelmorandite.js
          $<TARGET_FILE_DIR:kelmorandite>/kelmorandite.wasm ${kel_site}/
  COMMAND ${KEL_HOST_BUILD}/tools/make_icon 128 ${kel_site}/kelmorandite.png
  DEPENDS kelmorandite ${kel_site_page} ${KEL_HOST_BUILD}/tools/make_icon
  COMMENT "Putting the site together in ${kel_site}")
add_custom_target(kelmorandite_site ALL DEPENDS ${kel_site}/index.html)
