# A Debian package of the installed program: `cpack -G DEB` in a build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvex)
set(CPACK_PACKAGE_VENDOR "The Torvex developers")
set(CPACK_PACKAGE_CONTACT "The Torvex developers <support@torvex.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play any level of Aliens versus Predator as any species")
set(CPACK_PACKAGE_DESCRIPTION
    "Torvex copies the level a player picks over the level file that Aliens versus Predator\n"
    "starts a campaign or multiplayer mode with, keeps the game's own file as a backup and\n"
    "puts it back when asked. On Linux it works on the game in its Wine or Proton prefix.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.torvex.example.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries come from dpkg-shlibdeps; what the program loads or starts at run time
# is named here: Qt's X11 platform plugin, and xdg-open for the help file and the links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
