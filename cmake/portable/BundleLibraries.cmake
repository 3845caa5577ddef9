# Install step of the portable Linux folder (cmake/PackagingPortable.cmake): copies the Qt
# plugins the program loads into plugins/<type>/ and every library that the program and those
# plugins need, found by file(GET_RUNTIME_DEPENDENCIES), into lib/, leaving out the base
# system's (base-libraries.txt) together with whatever only they need. Each copy gets a run
# path relative to itself, so the folder runs from wherever it is unpacked.
#
# Set by the install(CODE) that includes it: TORVEX_EXECUTABLE, TORVEX_PLUGINS (plugin files,
# each in a folder named after its type, as Qt lays them out), TORVEX_BASE_LIBRARIES (the list's
# file) and TORVEX_PATCHELF.

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(STRINGS ${TORVEX_BASE_LIBRARIES} base REGEX "^[^#]")

file(GET_RUNTIME_DEPENDENCIES
     EXECUTABLES ${TORVEX_EXECUTABLE}
     MODULES ${TORVEX_PLUGINS}
     RESOLVED_DEPENDENCIES_VAR libraries
     UNRESOLVED_DEPENDENCIES_VAR unresolved
     CONFLICTING_DEPENDENCIES_PREFIX conflicting
     PRE_EXCLUDE_REGEXES ${base})
if(unresolved)
  message(FATAL_ERROR "torvex: libraries not found for the portable folder: ${unresolved}")
endif()
foreach(name IN LISTS conflicting_FILENAMES)
  message(FATAL_ERROR "torvex: ${name} found in more than one place: ${conflicting_${name}}")
endforeach()

function(torvex_relative_run_path file run_path)
  execute_process(COMMAND ${TORVEX_PATCHELF} --set-rpath ${run_path} ${file}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "torvex: patchelf could not set the run path of ${file}")
  endif()
endfunction()

set(packages "")
foreach(library IN LISTS libraries)
  # Under the name the program asks for (the link the system keeps), with the real file's
  # contents.
  get_filename_component(name ${library} NAME)
  file(REAL_PATH ${library} real)
  file(INSTALL FILES ${real} DESTINATION "${CMAKE_INSTALL_PREFIX}/lib" RENAME ${name})
  torvex_relative_run_path("${root}/lib/${name}" [[$ORIGIN]])
  # The Debian package it came from, whose copyright file goes with it.
  foreach(path IN ITEMS ${real} ${library})
    execute_process(COMMAND dpkg-query --search ${path} OUTPUT_VARIABLE owner ERROR_QUIET
                    RESULT_VARIABLE not_found)
    if(NOT not_found)
      string(REGEX REPLACE "[:,].*" "" owner "${owner}")
      list(APPEND packages ${owner})
      break()
    endif()
  endforeach()
endforeach()

foreach(plugin IN LISTS TORVEX_PLUGINS)
  get_filename_component(type ${plugin} DIRECTORY)
  get_filename_component(type ${type} NAME)
  get_filename_component(name ${plugin} NAME)
  file(INSTALL FILES ${plugin} DESTINATION "${CMAKE_INSTALL_PREFIX}/plugins/${type}")
  torvex_relative_run_path("${root}/plugins/${type}/${name}" [[$ORIGIN/../../lib]])
endforeach()

# The licences of what the folder ships besides the program (Qt is LGPL: its terms go with it).
list(REMOVE_DUPLICATES packages)
list(SORT packages)
foreach(package IN LISTS packages)
  set(copyright /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${copyright})
    message(FATAL_ERROR "torvex: ${package} has no ${copyright}")
  endif()
  file(INSTALL FILES ${copyright} DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc/torvex/libraries"
       RENAME ${package}.copyright)
endforeach()
