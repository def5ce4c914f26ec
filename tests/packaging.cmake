# The desktop entry, the metainfo and the manifest validate; the Debian
# package holds the right files and depends on the system's Qt.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
find_program(XMLLINT xmllint)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME packaging.desktop_entry_validates
           COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix.desktop)
endif()
if(APPSTREAMCLI)
  add_test(NAME packaging.metainfo_validates
           COMMAND ${APPSTREAMCLI} validate --no-net ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix.metainfo.xml)
endif()
if(XMLLINT)
  add_test(NAME packaging.windows_manifest_is_xml
           COMMAND ${XMLLINT} --noout ${PROJECT_SOURCE_DIR}/packaging/windows/shadix.manifest)
  add_test(NAME packaging.icon_is_xml COMMAND ${XMLLINT} --noout ${PROJECT_SOURCE_DIR}/packaging/org.shadix.Shadix.svg)
endif()
add_test(NAME packaging.debian_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check-deb.sh ${PROJECT_BINARY_DIR})
set_tests_properties(packaging.debian_package PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
