# The browser build: the game as a page (index.html, index.js, index.wasm and
# index.data, the data folder packed for the page). Configured under emcmake
# by scripts/build-web.sh, which first builds the libraries (scripts/web-deps.sh)
# and the data (a native build of the data targets: the generators run here,
# not in the browser).
#
# A page cannot open TCP connections, so the network duel is left out: its
# session, its link and the X11 window code are not built, and the game hides
# what would reach them (under __EMSCRIPTEN__). The duels inside the program,
# practice and two players here, stay.

set(KORVANE_WEB_DEPS "" CACHE PATH "Where scripts/web-deps.sh installed the libraries built for the browser")
set(KORVANE_WEB_DATA "" CACHE PATH "The data folder of a native build, packed into the page")
set(KORVANE_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Where the page is written")
foreach(library SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype)
  if(NOT EXISTS ${KORVANE_WEB_DEPS}/lib/lib${library}.a)
    message(FATAL_ERROR "${KORVANE_WEB_DEPS}/lib/lib${library}.a is missing: run scripts/web-deps.sh "
                        "and give its prefix in KORVANE_WEB_DEPS (scripts/build-web.sh does both)")
  endif()
endforeach()
if(NOT EXISTS ${KORVANE_WEB_DATA}/resource.dat)
  message(FATAL_ERROR "No resource.dat in KORVANE_WEB_DATA (${KORVANE_WEB_DATA}): give the data folder of a native build")
endif()

# toml++ is header-only and comes from the machine's Debian package; the
# machine's /usr/include itself must stay out of the browser's include path,
# so only the toml++ folder is linked into one of our own.
find_path(KORVANE_TOMLPLUSPLUS_INCLUDE_DIR toml++/toml.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT KORVANE_TOMLPLUSPLUS_INCLUDE_DIR)
  message(FATAL_ERROR "toml++ (toml++/toml.h) not found: install the Debian package libtomlplusplus-dev, or run scripts/install-deps.sh")
endif()
set(KORVANE_WEB_TOML_DIR ${CMAKE_BINARY_DIR}/toml-include)
file(MAKE_DIRECTORY ${KORVANE_WEB_TOML_DIR})
file(CREATE_LINK ${KORVANE_TOMLPLUSPLUS_INCLUDE_DIR}/toml++ ${KORVANE_WEB_TOML_DIR}/toml++ SYMBOLIC)

# The game reports its failures by exceptions: they are off by default here.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(KORVANE_LEFT_OUT_SOURCES
  duel/TcpLink.cpp
  platform/NetComputer.cpp
  platform/NetFrame.cpp
  platform/NetLink.cpp
  platform/NetSession.cpp
  platform/X11Window.cpp)

# What each layer may name in korvane_layer_uses (cmake/KorvaneLayers.cmake):
# the page's OpenGL is Emscripten's own, linked by default, and there is no
# Asio or Xlib in a page.
add_library(korvane_uses_OpenGL INTERFACE)
add_library(korvane_uses_SDL INTERFACE)
set(KORVANE_SDL_INCLUDE_DIRS ${KORVANE_WEB_DEPS}/include/SDL2)
target_include_directories(korvane_uses_SDL SYSTEM INTERFACE ${KORVANE_WEB_DEPS}/include/SDL2 ${KORVANE_WEB_DEPS}/include)
# SDL2 last: the other three are built on it.
target_link_libraries(korvane_uses_SDL INTERFACE
  ${KORVANE_WEB_DEPS}/lib/libSDL2_image.a
  ${KORVANE_WEB_DEPS}/lib/libSDL2_ttf.a
  ${KORVANE_WEB_DEPS}/lib/libfreetype.a
  ${KORVANE_WEB_DEPS}/lib/libSDL2_mixer.a
  ${KORVANE_WEB_DEPS}/lib/libSDL2.a)
add_library(korvane_uses_Asio INTERFACE)
add_library(korvane_uses_X11 INTERFACE)
add_library(korvane_uses_toml INTERFACE)
target_include_directories(korvane_uses_toml SYSTEM INTERFACE ${KORVANE_WEB_TOML_DIR})

korvane_add_layers(${KORVANE_LAYERS})

set(shell ${PROJECT_SOURCE_DIR}/web/shell.html)
# Read by emcc from a file: a '$' on the link line would reach it doubled.
set(library_functions ${CMAKE_BINARY_DIR}/library-functions.json)
file(WRITE ${library_functions} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(files_script ${PROJECT_SOURCE_DIR}/web/files.js)
add_executable(korvane main.cpp)
set_target_properties(korvane PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${KORVANE_WEB_OUTPUT}
                                         LINK_DEPENDS "${shell};${files_script}")
target_link_libraries(korvane PRIVATE korvane_game_lib)
target_link_options(korvane PRIVATE
  --shell-file ${shell}
  --pre-js ${files_script}
  -lidbfs.js
  # Laid out as an installed game: the executable is /bin/korvane (see
  # platform/Paths.cpp), its data /share/korvane; the generators' stamps and
  # the desktop icons stay behind.
  --preload-file ${KORVANE_WEB_DATA}@/share/korvane
  "SHELL:--exclude-file ${KORVANE_WEB_DATA}/icons"
  "SHELL:--exclude-file *.stamp"
  -sALLOW_MEMORY_GROWTH=1
  # SDL's audio wakes the browser's audio context at the first key or click,
  # and main.cpp calls the game's start-up through dynCall.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_functions}
  # Emscripten 3.1.6's minifier breaks on the page.
  -sMINIFY_HTML=0)
# The data are packed at link time: a new data folder means a new page.
set_property(TARGET korvane APPEND PROPERTY LINK_DEPENDS ${KORVANE_WEB_DATA}/resource.dat)
# Emscripten's tools need acorn, which Debian keeps in its node folder: set
# here so that a plain cmake --build of this folder links too.
set_property(TARGET korvane PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
