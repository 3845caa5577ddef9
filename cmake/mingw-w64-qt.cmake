# The whole program for 64-bit Windows: the mingw-w64 toolchain plus the Qt for Windows that
# tools/build-qt-windows.sh builds into its cache folder. TORVEX_QT_WINDOWS names another one.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

if(NOT TORVEX_QT_WINDOWS)
  if(DEFINED ENV{TORVEX_QT_WINDOWS})
    set(TORVEX_QT_WINDOWS "$ENV{TORVEX_QT_WINDOWS}")
  else()
    execute_process(
      COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../tools/build-qt-windows.sh --print
      OUTPUT_VARIABLE TORVEX_QT_WINDOWS
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
if(NOT EXISTS "${TORVEX_QT_WINDOWS}/.torvex-complete")
  message(FATAL_ERROR "No Qt for Windows in ${TORVEX_QT_WINDOWS}: run tools/build-qt-windows.sh")
endif()
set(TORVEX_QT_WINDOWS "${TORVEX_QT_WINDOWS}" CACHE PATH "Qt built for Windows with mingw-w64")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TORVEX_QT_WINDOWS)

list(APPEND CMAKE_FIND_ROOT_PATH "${TORVEX_QT_WINDOWS}")
list(APPEND CMAKE_PREFIX_PATH "${TORVEX_QT_WINDOWS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# moc, rcc and uic come from the host's Qt of the same version.
set(QT_HOST_PATH /usr)
