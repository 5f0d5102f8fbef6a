# The header-only libraries the build takes from Debian: CLI11 (libcli11-dev) for the command line and
# utfcpp (libutfcpp-dev) for UTF-8, as swingshot::cli11 and swingshot::utfcpp. Their headers are in
# /usr/include, which the machine's compilers (and Debian's cross compilers) search anyway; the
# browser's compiler must see nothing else of /usr/include, so it gets a folder holding links to just
# these two.
find_path(SWINGSHOT_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
find_path(SWINGSHOT_UTFCPP_INCLUDE utf8cpp/utf8.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
foreach(_found SWINGSHOT_CLI11_INCLUDE SWINGSHOT_UTFCPP_INCLUDE)
  if(NOT ${_found})
    message(FATAL_ERROR "${_found} not found: install libcli11-dev and libutfcpp-dev (scripts/bootstrap)")
  endif()
endforeach()

set(_cli11_include ${SWINGSHOT_CLI11_INCLUDE})
set(_utfcpp_include ${SWINGSHOT_UTFCPP_INCLUDE})
if(EMSCRIPTEN)
  set(_links ${CMAKE_BINARY_DIR}/header-libraries)
  file(MAKE_DIRECTORY ${_links})
  file(CREATE_LINK ${SWINGSHOT_CLI11_INCLUDE}/CLI ${_links}/CLI SYMBOLIC)
  file(CREATE_LINK ${SWINGSHOT_UTFCPP_INCLUDE}/utf8cpp ${_links}/utf8cpp SYMBOLIC)
  set(_cli11_include ${_links})
  set(_utfcpp_include ${_links})
endif()

add_library(swingshot_cli11 INTERFACE)
target_include_directories(swingshot_cli11 SYSTEM INTERFACE ${_cli11_include})
add_library(swingshot::cli11 ALIAS swingshot_cli11)
add_library(swingshot_utfcpp INTERFACE)
target_include_directories(swingshot_utfcpp SYSTEM INTERFACE ${_utfcpp_include})
add_library(swingshot::utfcpp ALIAS swingshot_utfcpp)
