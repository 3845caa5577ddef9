# The two downloads for Windows players, made by `cmake --workflow --preset windows-package`
# (configure, build, then `cpack` with the windows package preset) into build/windows/package:
#
#   torvex-VERSION-win64.zip        the program folder (cmake/ProgramLayout.cmake) in a folder of
#                                   that name, to unpack anywhere, a USB stick included;
#   torvex-VERSION-win64-setup.exe  a per-user installer made by NSIS (Debian's nsis package),
#                                   from our own template (cmake/windows/NSIS.template.in):
#                                   CMake's own asks for administrator rights and writes to
#                                   HKEY_LOCAL_MACHINE.
#
# NSIS rather than an MSI from msitools' wixl: a per-user MSI needs a hand-written WiX source
# with every file listed, where CPack hands NSIS the installed files and their removal lists.
# Neither download is signed: there is no certificate here.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME torvex)
set(CPACK_PACKAGE_VENDOR "The Torvex developers")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.torvex.example.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play any level of Aliens versus Predator as any species")
set(CPACK_PACKAGE_FILE_NAME torvex-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Torvex)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Torvex)
set(CPACK_NSIS_DISPLAY_NAME Torvex)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/resources/icons/torvex.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/resources/icons/torvex.ico)
set(CPACK_TORVEX_FINISH_BITMAP ${CMAKE_SOURCE_DIR}/resources/installer/finish.bmp)
# The mutex a running Torvex holds, which the installer and the uninstaller look for: its name
# is written once, in the program's source.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/platform/running.h torvex_running_mark
     REGEX "RunningMarkName = \"[^\"]+\"")
string(REGEX REPLACE ".*= \"(.+)\".*" "\\1" torvex_running_mark "${torvex_running_mark}")
string(REPLACE "\\\\" "\\" CPACK_TORVEX_RUNNING_MARK "${torvex_running_mark}")
if(NOT CPACK_TORVEX_RUNNING_MARK MATCHES "^Local\\\\[^\\\\]+$")
  message(FATAL_ERROR "no mutex name in src/platform/running.h: '${CPACK_TORVEX_RUNNING_MARK}'")
endif()
# The libraries and the program are stripped when they are laid out (cmake/WindowsDeploy.cmake).
set(CPACK_STRIP_FILES OFF)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows/CPackPerGenerator.cmake)
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
include(CPack)
