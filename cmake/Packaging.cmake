# Packages of the installed program: `cpack` in a build folder. What every package shares comes
# first; each kind of package has its own block below.
set(CPACK_PACKAGE_NAME torvex)
set(CPACK_PACKAGE_VENDOR "The Torvex developers")
set(CPACK_PACKAGE_CONTACT "The Torvex developers <torvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play any level of Aliens versus Predator as any species")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.torvex.example.org")
set(CPACK_STRIP_FILES ON)
# Lines within 80 columns, as Debian wants them; one string, where set() with several would
# make a list whose separators show as ";" in the package's description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Torvex copies the level a player picks over the level file that Aliens\n"
    "versus Predator starts a campaign or multiplayer mode with, keeps the game's\n"
    "own file as a backup and puts it back when asked. On Linux it works on the\n"
    "game in its Wine or Proton prefix.")

# The portable folder for any Linux (the portable preset), else the Debian package (`cpack -G DEB`
# in a release build), which lintian checks in tests/packaging/deb_runs.sh.
if(TORVEX_PORTABLE)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingPortable.cmake)
elseif(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Not "games": that section is for the games themselves, installed in /usr/games.
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The shared libraries come from dpkg-shlibdeps; what the program loads or starts at run
  # time is named here: Qt's X11 platform plugin, and xdg-open for the help file and the links.
  # xchm opens the help file; the Liberation fonts stand in for the Windows fonts.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xchm")
endif()

include(CPack)
