# Where the program's own files go: the one place that knows the layout platform::programFiles()
# looks for.
#
#   build tree          everything beside the executable (TORVEX_PROGRAM_DIR), so the program
#                       runs where it is built: Linux build/<preset>/src/shell, the windows
#                       preset build/windows/torvex (its CMAKE_RUNTIME_OUTPUT_DIRECTORY);
#   installed, Windows  everything in the program folder itself (the install prefix, which the
#                       zip and the installer take whole);
#   installed, Linux    the executable in bin/, the shipped files in share/torvex/; the
#                       portable Linux folder is this layout with lib/ and plugins/ beside
#                       (cmake/PackagingPortable.cmake).
#
# Shipped files (help, skins, currentskin.cfg: resources/CMakeLists.txt) and the Windows
# libraries (cmake/WindowsDeploy.cmake) are copied to TORVEX_PROGRAM_DIR when built and
# installed to TORVEX_SHIPPED_DESTINATION or TORVEX_BIN_DESTINATION.

include(GNUInstallDirs)
if(WIN32)
  # A Windows program folder has no bin/: torvex.exe and its libraries sit at its top.
  set(TORVEX_BIN_DESTINATION .)
else()
  set(TORVEX_BIN_DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(TORVEX_PROGRAM_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
else()
  set(TORVEX_PROGRAM_DIR ${CMAKE_BINARY_DIR}/src/shell)
endif()
if(WIN32)
  set(TORVEX_SHIPPED_DESTINATION ${TORVEX_BIN_DESTINATION})
else()
  set(TORVEX_SHIPPED_DESTINATION ${CMAKE_INSTALL_DATADIR}/torvex)
endif()
