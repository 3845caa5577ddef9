# Applied per target so that Qt's generated sources and third-party code are not affected.
function(torvex_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
    # GCC 12's optimiser reports overlapping copies inside std::string's assignment of a short
    # literal, which cannot happen (GCC bug 105329); GCC 13 no longer does.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(TORVEX_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
      # mingw-w64's GCC 12, optimising, warns falsely of overlapping copies inside std::string's
      # own inlined code (GCC bug 105329, fixed in GCC 13); the Windows build met it in code of
      # ours that only assigns strings. It stays a warning, so a real one is still seen.
      if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-error=restrict)
      endif()
    endif()
  endif()
endfunction()
