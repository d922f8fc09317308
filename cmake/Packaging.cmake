# What a desktop needs to offer the workbench and open its files, and the Debian package (cpack, in the build folder).
install(FILES resources/desktop/atelion.desktop DESTINATION share/applications)
install(FILES resources/desktop/atelion.xml DESTINATION share/mime/packages)
install(FILES resources/icons/Application/Atelion_64px.svg
    DESTINATION share/icons/hicolor/scalable/apps RENAME atelion.svg)
install(FILES resources/desktop/com.revuvedavazudivavod.atelion.metainfo.xml DESTINATION share/metainfo)

# What Debian asks of every package: the copyright, the changelog and a manual page for each program, the last two
# compressed the way that gives the same bytes every time.
find_program(GZIP gzip REQUIRED)
set(packaged "${PROJECT_BINARY_DIR}/package")
foreach(page atelion.1 bench-radar.1 makemap.1 changelog)
    add_custom_command(OUTPUT "${packaged}/${page}.gz" DEPENDS "${PROJECT_SOURCE_DIR}/resources/package/${page}"
        VERBATIM COMMAND "${CMAKE_COMMAND}" -E make_directory "${packaged}"
        COMMAND sh -c "\"$1\" -9n < \"$2\" > \"$3\"" sh "${GZIP}" "${PROJECT_SOURCE_DIR}/resources/package/${page}"
            "${packaged}/${page}.gz")
    list(APPEND compressed "${packaged}/${page}.gz")
endforeach()
add_custom_target(package_documents ALL DEPENDS ${compressed})
add_dependencies(workbench package_documents)
install(FILES "${packaged}/atelion.1.gz" "${packaged}/bench-radar.1.gz" "${packaged}/makemap.1.gz"
    DESTINATION share/man/man1)
install(FILES "${packaged}/changelog.gz" resources/package/copyright DESTINATION share/doc/atelion)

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
# The map's fonts are the system's, to which the package only links.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", fonts-dejavu-core, fonts-dejavu-extra, fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bluez, shared-mime-info")
include(CPack)
