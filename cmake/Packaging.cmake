# The Debian package, made by CPack from the install rules: `cpack -G DEB`
# in a Release build folder (scripts/package.sh does it all and checks it).

find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Documents the package carries compressed; -n keeps names and times out of
# the gzip header, so the same sources give the same bytes.
function(orvo_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${source} > ${output}
        DEPENDS ${source} VERBATIM)
endfunction()
orvo_gzip(${PROJECT_SOURCE_DIR}/docs/orvo97.1 ${CMAKE_BINARY_DIR}/orvo97.1.gz)
orvo_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(orvo_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/orvo97.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/orvo97.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# debhelper installs these itself from debian/.
option(ORVO_INSTALL_DOCS "Install the copyright file and the changelog" ON)
if(ORVO_INSTALL_DOCS)
    install(FILES debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvo97)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvo97)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvo 97 developers")
set(CPACK_PACKAGE_CONTACT "Orvo 97 developers <developers@orvo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gauges of free memory and disk space, with storage tools")
# One line of the control file each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Orvo 97 shows at a glance how much memory and disk space is free: two"
    "round gauges, one for memory and one for the selected drive."
    "Around them are the sizes of the files of a folder, a file search that"
    "moves the file clicked to the trash (never deleting outright), an"
    "overview of all drives, the list of open windows and a small dice game."
    "It fits small and large screens, follows dark themes, and works from the"
    "keyboard alone and with a screen reader.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from dpkg-shlibdeps; Qt's platform plugins
# are loaded at run time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Every staged file gets the time of the last commit (SOURCE_DATE_EPOCH).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)

include(CPack)
