# Counts the program's lines of code and writes them as a header: every line of the given
# sources that is neither blank nor only a // comment.
# Input: OUTPUT, the header to write; SOURCES, the files (a list joined with "|").
string(REPLACE "|" ";" files "${SOURCES}")
set(count 0)
foreach(file IN LISTS files)
  file(READ "${file}" content)
  # A semicolon would split CMake's list of matches; the count does not need it.
  string(REPLACE ";" "" content "${content}")
  string(REGEX MATCHALL "\n[ \t]*([^ \t\r\n/]|/[^/\r\n])[^\n]*" lines "\n${content}")
  list(LENGTH lines lineCount)
  math(EXPR count "${count} + ${lineCount}")
endforeach()
set(header "#pragma once\n#define TORVEX_LINES_OF_CODE ${count}\n")
# Rewrite only on a change, so that an edit which keeps the count rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL header)
  file(WRITE "${OUTPUT}" "${header}")
endif()
