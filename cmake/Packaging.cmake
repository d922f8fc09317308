# What a desktop needs to offer the workbench and open its files, and the Debian package (cpack, in the build folder).
install(FILES resources/desktop/atelion.desktop DESTINATION share/applications)
install(FILES resources/desktop/atelion.xml DESTINATION share/mime/packages)
install(FILES resources/icons/Application/Atelion_64px.svg
    DESTINATION share/icons/hicolor/scalable/apps RENAME atelion.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME atelion)
set(CPACK_PACKAGE_CONTACT "Morvane Radar Sensors <support@morvane.example>")
set(CPACK_PACKAGE_DESCRIPTION "Finds radars on USB, Bluetooth and the network, changes their settings,
downloads their logs, updates their firmware, keeps a fleet database with an
offline map, and simulates and provisions their applications.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its SQL drivers at run time, so no binary names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqt5sql5-mysql")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bluez, shared-mime-info")
include(CPack)
