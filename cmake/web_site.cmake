# The static site in site/: the page, its style and script, the program, the
# installable app's manifest, icons and offline copy (the service worker).
# Included from frontends/page/CMakeLists.txt once the page's program exists.
set(kel_site ${CMAKE_BINARY_DIR}/site)
set(kel_site_sources ${PROJECT_SOURCE_DIR}/host/web/site)
set(kel_site_copied index.html page.css picture.js page.js touch_bar.js noscript.css manifest.webmanifest)
set(kel_site_files ${kel_site_copied} kelmorandite.js kelmorandite.wasm kelmorandite-192.png kelmorandite-512.png)
list(TRANSFORM kel_site_copied PREPEND ${kel_site_sources}/ OUTPUT_VARIABLE kel_site_inputs)
list(TRANSFORM kel_site_files PREPEND ${kel_site}/ OUTPUT_VARIABLE kel_site_outputs)
# One argument for the stamping script, whatever the build's paths hold.
string(REPLACE ";" "|" kel_site_outputs_joined "${kel_site_outputs}")
add_custom_command(
  OUTPUT ${kel_site_outputs} ${kel_site}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kel_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${kel_site_inputs} ${kel_site}/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:kelmorandite>/kelmorandite.js
          $<TARGET_FILE_DIR:kelmorandite>/kelmorandite.wasm ${kel_site}/
  COMMAND ${KEL_HOST_BUILD}/tools/make_icon 192 ${kel_site}/kelmorandite-192.png 512 ${kel_site}/kelmorandite-512.png
  # The offline copy's version is the digest of everything it keeps.
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${kel_site_sources}/service-worker.js -DOUTPUT=${kel_site}/service-worker.js
          "-DFILES=${kel_site_outputs_joined}" -P ${PROJECT_SOURCE_DIR}/cmake/stamp_site_version.cmake
  DEPENDS kelmorandite ${kel_site_inputs} ${kel_site_sources}/service-worker.js
          ${PROJECT_SOURCE_DIR}/cmake/stamp_site_version.cmake ${KEL_HOST_BUILD}/tools/make_icon
  COMMENT "Putting the site together in ${kel_site}"
  VERBATIM)
add_custom_target(kelmorandite_site ALL DEPENDS ${kel_site}/index.html ${kel_site}/service-worker.js)
