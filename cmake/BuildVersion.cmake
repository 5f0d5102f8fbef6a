# Run at every build (cmake -P): writes OUT, the build's version as a C++ header, when it changed,
# so a new commit rebuilds only the one file that includes it.
#   -DSOURCE_DIR=the clone  -DOUT=the header  -DRELEASE=the project's version
set(_commit "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --abbrev=12
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE _failed)
  if(_failed)
    set(_commit "")
  endif()
endif()
if(_commit STREQUAL "")
  set(_commit "unknown")
endif()
set(_text "#pragma once\n#define SWINGSHOT_BUILD_VERSION \"${RELEASE}+${_commit}\"\n")
set(_old "")
if(EXISTS ${OUT})
  file(READ ${OUT} _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE ${OUT} "${_text}")
endif()
