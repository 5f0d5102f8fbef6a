# The browser build's libraries: static archives that scripts/web builds from Debian's source
# packages with emscripten, one install prefix each (SWINGSHOT_WEB_PREFIXES), imported under the
# target names the native build gets from the system's packages.

set(SWINGSHOT_WEB_PREFIXES "" CACHE STRING "Install prefixes of the browser build's libraries (scripts/web)")

# Imports prefix/lib/<archive> of the first prefix that has it as target, with prefix/include and
# the given subfolders of it as include directories.
function(swingshot_web_import target archive)
  foreach(prefix ${SWINGSHOT_WEB_PREFIXES})
    if(EXISTS "${prefix}/lib/${archive}")
      set(includes "${prefix}/include")
      foreach(sub ${ARGN})
        list(APPEND includes "${prefix}/include/${sub}")
      endforeach()
      add_library(${target} STATIC IMPORTED GLOBAL)
      set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${prefix}/lib/${archive}"
                                                 INTERFACE_INCLUDE_DIRECTORIES "${includes}")
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${archive} is in none of SWINGSHOT_WEB_PREFIXES; build the libraries with scripts/web")
endfunction()

swingshot_web_import(ZLIB::ZLIB libz.a)
swingshot_web_import(SQLite::SQLite3 libsqlite3.a)
swingshot_web_import(box2d::box2d libbox2d.a)
swingshot_web_import(PkgConfig::JSONCPP libjsoncpp.a)
swingshot_web_import(PkgConfig::PUGIXML libpugixml.a)
swingshot_web_import(swingshot_web_sdl2_core libSDL2.a SDL2)
swingshot_web_import(swingshot_web_sdl2_image libSDL2_image.a SDL2)
swingshot_web_import(swingshot_web_sdl2_ttf libSDL2_ttf.a SDL2)
swingshot_web_import(swingshot_web_freetype libfreetype.a freetype2)
# The SDL libraries the engine uses in a browser: surfaces, images and fonts (no mixer: the web
# host plays sound through the browser).
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES
  "swingshot_web_sdl2_ttf;swingshot_web_sdl2_image;swingshot_web_freetype;swingshot_web_sdl2_core")

swingshot_web_import(swingshot_web_png libpng16.a)
swingshot_web_import(swingshot_web_tiff libtiff.a)
swingshot_web_import(swingshot_web_jpeg libjpeg.a)
add_library(PkgConfig::IMAGE_CODECS INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::IMAGE_CODECS PROPERTIES INTERFACE_LINK_LIBRARIES
  "swingshot_web_png;swingshot_web_jpeg;swingshot_web_tiff;ZLIB::ZLIB")

# GL ES 2 is the browser's WebGL 1, and EGL its emulation: both come with emscripten.
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::GLESV2 PROPERTIES INTERFACE_LINK_OPTIONS
  "-sMIN_WEBGL_VERSION=1;-sMAX_WEBGL_VERSION=1")
add_library(PkgConfig::EGL INTERFACE IMPORTED GLOBAL)
