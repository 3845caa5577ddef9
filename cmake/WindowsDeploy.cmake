# Lays out beside a Windows executable what a Windows user needs to start it, as windeployqt
# would: the Qt libraries, the platform and style plugins in their folders, and the compiler's
# runtime libraries, which the mingw-w64 build links dynamically like Qt itself. Each is copied
# with its debug sections and symbols stripped (Qt for Windows is built with them: 55 MB
# against 34 MB), into the build's program folder and into the install, so that the folder,
# the zip and the installer hold the same files.
function(torvex_deploy_windows target)
  # name|source|subfolder ("." for the program folder itself)
  set(pieces
      "Qt6Core.dll|$<TARGET_FILE:Qt6::Core>|."
      "Qt6Gui.dll|$<TARGET_FILE:Qt6::Gui>|."
      "Qt6Widgets.dll|$<TARGET_FILE:Qt6::Widgets>|."
      "qwindows.dll|$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>|platforms"
      "qwindowsvistastyle.dll|$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>|styles")
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    list(APPEND pieces "${dll}|${found}|.")
  endforeach()
  if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "no strip for the Windows libraries (mingw-w64's binutils)")
  endif()

  set(outputs "")
  foreach(piece IN LISTS pieces)
    string(REPLACE "|" ";" parts "${piece}")
    list(GET parts 0 name)
    list(GET parts 1 source)
    list(GET parts 2 subfolder)
    set(output ${TORVEX_PROGRAM_DIR}/${subfolder}/${name})
    cmake_path(NORMAL_PATH output)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVEX_PROGRAM_DIR}/${subfolder}
      COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${output} ${source}
      DEPENDS ${source}
      COMMENT "Placing ${name} beside ${target}.exe, stripped"
      VERBATIM)
    list(APPEND outputs ${output})
    if(subfolder STREQUAL ".")
      install(FILES ${output} DESTINATION ${TORVEX_BIN_DESTINATION})
    else()
      install(FILES ${output} DESTINATION ${TORVEX_BIN_DESTINATION}/${subfolder})
    endif()
  endforeach()
  add_custom_target(${target}_windows_libraries ALL DEPENDS ${outputs})
  # What ships is stripped; a debug build keeps its symbols for the debugger.
  target_link_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)
endfunction()
