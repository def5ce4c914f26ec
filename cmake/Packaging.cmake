# Installing Shadix as a desktop program, and its Debian package.
include(GNUInstallDirs)

set(SHADIX_APP_ID org.shadix.Shadix)
install(FILES packaging/${SHADIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${SHADIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/${SHADIX_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/shadix-render.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# On Windows the window program carries its application manifest (themed
# common controls 6.0.0.0, execution level asInvoker without UI access).
if(WIN32 AND TARGET shadix)
  target_sources(shadix PRIVATE ${PROJECT_SOURCE_DIR}/packaging/windows/shadix.rc)
  if(MSVC)
    target_link_options(shadix PRIVATE /MANIFEST:NO)
  endif()
endif()

set(CPACK_PACKAGE_NAME shadix)
set(CPACK_PACKAGE_VENDOR "Shadix developers")
set(CPACK_PACKAGE_CONTACT "Shadix developers <shadix@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Paint colour gradients live under the pointer")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The dependencies are read off the binaries: the system's Qt 6 libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Paint colour gradients live under the pointer
 Shadix paints colour gradients of five kinds, drawn live under the pointer
 while the left button is held, with colours interpolated in HSL. The
 command-line renderer shadix-render draws the same gradients into PNG or PPM
 files.")
include(CPack)
