# Installing Shadix as a desktop program, and its Debian package.
include(GNUInstallDirs)

set(SHADIX_APP_ID org.shadix.Shadix)
install(FILES packaging/${SHADIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${SHADIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/${SHADIX_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/${SHADIX_APP_ID}-symbolic.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/symbolic/apps)
# The window's built-in icons, at every size the hicolor theme has, for
# desktops and menus that draw no SVG.
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES src/app/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${SHADIX_APP_ID}.png)
endforeach()
# The drawing record's type, so that a file manager offers Shadix for one;
# Debian's shared-mime-info trigger updates the database on install.
install(FILES packaging/${SHADIX_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${SHADIX_APP_ID}.xml)

# Manual pages and the changelog go in compressed as Debian has them: gzip
# -9n leaves out the name and the time stamp, so every build gives the same
# bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(shadix_gzipped_file source out_var)
  get_filename_component(name ${source} NAME)
  set(plain ${PROJECT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${plain}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${plain}
                     COMMAND ${GZIP_EXECUTABLE} -9nf ${plain}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source}
                     VERBATIM)
  set(${out_var} ${plain}.gz PARENT_SCOPE)
endfunction()

shadix_gzipped_file(packaging/shadix-render.1 SHADIX_RENDER_MAN)
shadix_gzipped_file(packaging/changelog SHADIX_CHANGELOG)
set(SHADIX_GZIPPED ${SHADIX_RENDER_MAN} ${SHADIX_CHANGELOG})
install(FILES ${SHADIX_RENDER_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET shadix)
  shadix_gzipped_file(packaging/shadix.1 SHADIX_MAN)
  list(APPEND SHADIX_GZIPPED ${SHADIX_MAN})
  install(FILES ${SHADIX_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(shadix_gzipped_docs ALL DEPENDS ${SHADIX_GZIPPED})

# The package's own documentation folder is named after the package.
set(SHADIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/shadix)
install(FILES packaging/copyright ${SHADIX_CHANGELOG} DESTINATION ${SHADIX_DOC_DIR})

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
# CPack puts the summary above this text and indents each line by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Shadix paints colour gradients of five kinds, drawn live under the pointer
while the left button is held, with colours interpolated in HSL. The
command-line renderer shadix-render draws the same gradients into PNG or PPM
files.")
# Qt picks its Wayland plugin (with its window decorations and the xdg-shell
# integration, all in qt6-wayland) on a Wayland desktop; without it the
# window runs through XWayland.  The window icon from the hicolor theme is an
# SVG, which Qt reads with the plugins of libqt6svg6.  Open reads any
# picture format Qt has a plugin for; the desktop entry claims TIFF and WebP,
# whose readers come with qt6-image-formats-plugins (without it, Open says
# which package reads such a file).  Qt's own texts (its file and print
# dialogs) in the desktop's language come from qt6-translations-l10n; the
# program's own are built into it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libqt6svg6, qt6-image-formats-plugins, qt6-translations-l10n")
# The binaries are stripped in the package; their debug information goes to
# shadix-dbgsym (a .ddeb beside the .deb), found by the binaries' build ids.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/FixDebugPackage.cmake)
include(CPack)
