# The desktop entry, the metainfo, the manifest and the manual pages
# validate; the Debian package is built and checked as Debian checks one.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
find_program(XMLLINT xmllint)
find_program(MAN man)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME packaging.desktop_entry_validates
           COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix.desktop)
endif()
if(APPSTREAMCLI)
  add_test(NAME packaging.metainfo_validates
           COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix.metainfo.xml)
endif()
if(XMLLINT)
  add_test(NAME packaging.windows_manifest_is_xml
           COMMAND ${XMLLINT} --noout ${PROJECT_SOURCE_DIR}/packaging/windows/shadix.manifest)
  add_test(NAME packaging.icon_is_xml
           COMMAND ${XMLLINT} --noout ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix.svg
                   ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix-symbolic.svg)
  add_test(NAME packaging.mime_type_is_xml COMMAND ${XMLLINT} --noout ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix.mime.xml)
endif()
if(MAN)
  add_test(NAME packaging.manual_pages_format_cleanly
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-man.sh ${PROJECT_SOURCE_DIR}/packaging)
endif()
add_test(NAME packaging.debian_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-deb.sh ${PROJECT_BINARY_DIR})
set_tests_properties(packaging.debian_package PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
