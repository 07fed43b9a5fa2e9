# The installed layout: the program in bin/, its private shared libraries in lib/vellora/,
# everything it reads at run time in share/vellora/ (where the program looks when nothing lies
# beside it), and the desktop's entry, file type and icons where the desktop finds them.
set(VELLORA_INSTALL_LIBDIR lib/vellora)
set(VELLORA_INSTALL_DATADIR share/vellora)

install(TARGETS Vellora RUNTIME DESTINATION bin)
install(TARGETS vellora_platform Style LIBRARY DESTINATION ${VELLORA_INSTALL_LIBDIR})
install(TARGETS LanguageEn LIBRARY DESTINATION ${VELLORA_INSTALL_DATADIR})
# Whatever the asset generator writes beside the program: styles, frames, covers, pages,
# sounds, cursors, the splash pictures.
install(DIRECTORY ${VELLORA_BIN_DIR}/ DESTINATION ${VELLORA_INSTALL_DATADIR}
    FILES_MATCHING
    PATTERN "*.data" PATTERN "*.bmp" PATTERN "*.png" PATTERN "*.wav" PATTERN "*.mid")

install(FILES ${PROJECT_SOURCE_DIR}/packaging/vellora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vellora-mime.xml
    DESTINATION share/mime/packages RENAME vellora.xml)
foreach(size 16 32 48 64 128)
    set(icon ${VELLORA_BIN_DIR}/icons/vellora_${size}.png)
    set(dir share/icons/hicolor/${size}x${size})
    install(FILES ${icon} DESTINATION ${dir}/apps RENAME vellora.png)
    install(FILES ${icon} DESTINATION ${dir}/mimetypes RENAME application-x-vl-document.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellora)
set(CPACK_PACKAGE_VENDOR "Vellora")
set(CPACK_PACKAGE_CONTACT "Vellora maintainers <vellora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo-album maker: albums that turn like books")
set(CPACK_PACKAGE_DESCRIPTION
    "Vellora keeps one library of photo albums, each shown as a ring-bound book whose leaves turn with a curl. Photos are imported, arranged, edited, captioned, found again by caption and exported. The interface speaks Chinese and English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The shared libraries' packages come from the binaries themselves; what is only loaded or run
# (the X platform plugin, the fonts of the text roles, the MIDI instruments) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VELLORA_BIN_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-arphic-ukai, fonts-arphic-uming, fonts-wqy-zenhei, fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fluid-soundfont-gm, qt6-translations-l10n, shared-mime-info, desktop-file-utils, xdg-utils, hicolor-icon-theme")
include(CPack)
