# Writes OUTPUT from TEMPLATE with @SITE_VERSION@ replaced by a digest of the
# site's FILES, so that each build of the site is a version of its own:
#   cmake -DTEMPLATE=... -DOUTPUT=... "-DFILES=a|b|c" -P stamp_site_version.cmake
string(REPLACE "|" ";" files "${FILES}")
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 "${file}" digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 version)
file(READ "${TEMPLATE}" text)
string(REPLACE "@SITE_VERSION@" "${version}" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
