# The portable Linux folder, for any distribution and the Steam Deck: the installed layout
# (bin/torvex, share/torvex/...) with the Qt libraries and plugins and everything they need
# beyond a base system, packed as torvex-VERSION-linux-x86_64.tar.gz by
# `cmake --workflow --preset linux-portable` into build/portable/package. Because the program
# sits in bin/ beside share/torvex/, it keeps the player's files in the XDG folders, as the
# installed program does, so an upgrade is unpacking the new folder.
#
# The program finds its libraries through a run path relative to itself, and Qt its plugins
# through bin/qt.conf; cmake/portable/BundleLibraries.cmake gathers both at install time.
find_program(TORVEX_PATCHELF patchelf REQUIRED)

set_target_properties(torvex PROPERTIES INSTALL_RPATH [[$ORIGIN/../lib]])
install(FILES ${CMAKE_CURRENT_LIST_DIR}/portable/qt.conf DESTINATION ${TORVEX_BIN_DESTINATION})

# The X11 platform with its OpenGL integrations, and compose-key input. Not Wayland: the main
# window's shape needs X, which every Wayland desktop offers through XWayland. No image format
# plugins: the program reads only BMP, which Qt Gui reads itself. No platform theme:
# the windows draw their own skin, and the GTK theme would bring GTK.
# Found by path: Qt imports the X11 plugin's target only where the xkbcommon headers are there.
set(torvex_plugins "")
foreach(plugin platforms/libqxcb.so xcbglintegrations/libqxcb-glx-integration.so
               xcbglintegrations/libqxcb-egl-integration.so
               platforminputcontexts/libcomposeplatforminputcontextplugin.so)
  set(file ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The portable folder needs Qt's plugin ${file} (Debian: qt6-qpa-plugins)")
  endif()
  list(APPEND torvex_plugins ${file})
endforeach()
install(CODE "
  set(TORVEX_EXECUTABLE [[$<TARGET_FILE:torvex>]])
  set(TORVEX_PLUGINS [[${torvex_plugins}]])
  set(TORVEX_BASE_LIBRARIES [[${CMAKE_CURRENT_LIST_DIR}/portable/base-libraries.txt]])
  set(TORVEX_PATCHELF [[${TORVEX_PATCHELF}]])
  include([[${CMAKE_CURRENT_LIST_DIR}/portable/BundleLibraries.cmake]])
  file(CREATE_LINK bin/torvex \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/torvex\" SYMBOLIC)")

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME torvex-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
