# The game's layers, each its own static library korvane_<layer>, made by
# korvane_add_layers from the list of layer folders, lowest first.
#
# What the build keeps, so that breaking it fails to compile:
# - A layer's sources see only the headers of their own layer and of those it
#   builds on: its include path holds a folder of links to just those layer
#   folders (build/layer-include/<layer>), never the project's top.
# - A layer links only the layers it builds on: by default the one directly
#   below it; korvane_layer_builds_on(...) in its CMakeLists.txt names others.
# - The libraries beside the game (OpenGL, SDL and its three, Asio, Xlib,
#   toml++) are linked and reachable only where the layer's CMakeLists.txt says
#   korvane_layer_uses(...). Their headers sit in /usr/include, found whatever
#   the include path says, so every other layer gets a folder first on its
#   path whose headers of that name stop the compile with an #error naming the
#   layers that may use it. A gl* call elsewhere then finds nothing declaring it.
#
# The libraries each use name are INTERFACE targets korvane_uses_<name>, made
# by the top CMakeLists.txt (or cmake/Web.cmake for the browser) before the
# layers are added.
set(KORVANE_LAYER_LIBRARIES OpenGL SDL Asio X11 toml)

# Which layer a layer folder's CMakeLists.txt is about: the folder's name.
macro(korvane_this_layer variable)
  file(RELATIVE_PATH ${variable} ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
endmacro()

# One layer's sources, from the layer folder's own CMakeLists.txt: they go into
# the layer's library, and any .cpp in the folder that the list lacks is an
# error. A source named (from the project's top) in KORVANE_LEFT_OUT_SOURCES is
# listed but not built: the browser build leaves out what a page cannot use.
function(korvane_layer_sources)
  set(sources ${ARGN})
  set(built)
  korvane_this_layer(folder)
  foreach(source IN LISTS sources)
    if(NOT "${folder}/${source}" IN_LIST KORVANE_LEFT_OUT_SOURCES)
      list(APPEND built ${source})
    endif()
  endforeach()
  target_sources(korvane_${folder} PRIVATE ${built})
  korvane_check_listed(sources *.cpp)
endfunction()

# The layers below this one that it builds on, in place of the one directly
# below it; the layers those build on come with them.
function(korvane_layer_builds_on)
  korvane_this_layer(folder)
  set_property(TARGET korvane_${folder} PROPERTY KORVANE_BUILDS_ON ${ARGN})
endfunction()

# The libraries of KORVANE_LAYER_LIBRARIES this layer calls itself.
function(korvane_layer_uses)
  korvane_this_layer(folder)
  foreach(library IN LISTS ARGN)
    if(NOT library IN_LIST KORVANE_LAYER_LIBRARIES)
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: korvane_layer_uses(${library}): "
                          "not one of ${KORVANE_LAYER_LIBRARIES}")
    endif()
  endforeach()
  set_property(TARGET korvane_${folder} APPEND PROPERTY KORVANE_USES ${ARGN})
endfunction()

# The headers each library is known by, as its users include them; the
# shadow folders hold one of each. SDL's come from its own include folder, so
# that SDL_mixer.h and the rest are covered too.
function(korvane_library_headers library result)
  if(library STREQUAL OpenGL)
    set(headers GL/gl.h GL/glext.h GL/glu.h GL/glx.h GL/glcorearb.h GLES2/gl2.h GLES2/gl2ext.h GLES3/gl3.h
                EGL/egl.h SDL_opengl.h SDL_opengles2.h SDL2/SDL_opengl.h SDL2/SDL_opengles2.h)
  elseif(library STREQUAL SDL)
    set(headers)
    foreach(folder IN LISTS KORVANE_SDL_INCLUDE_DIRS)
      file(GLOB found RELATIVE ${folder} ${folder}/SDL*.h)
      foreach(header IN LISTS found)
        if(NOT header MATCHES "^SDL_opengl")
          list(APPEND headers ${header} SDL2/${header})
        endif()
      endforeach()
    endforeach()
  elseif(library STREQUAL Asio)
    # Every Asio header includes its configuration first.
    set(headers asio.hpp asio/detail/config.hpp)
  elseif(library STREQUAL X11)
    # Xlib's headers all start from X11/X.h.
    set(headers X11/X.h X11/Xlib.h X11/Xutil.h X11/Xatom.h X11/Xos.h X11/Xresource.h X11/keysym.h)
  elseif(library STREQUAL toml)
    set(headers toml++/toml.h toml++/toml.hpp toml.hpp)
  endif()
  list(REMOVE_DUPLICATES headers)
  set(${result} ${headers} PARENT_SCOPE)
endfunction()

# Makes korvane_<layer> for each layer named, lowest first, then korvane_game_lib:
# every layer at once with the project's top on the include path, for what
# sees everything (main.cpp, the tests, the benchmarks).
function(korvane_add_layers)
  set(layers ${ARGN})
  foreach(layer IN LISTS layers)
    add_library(korvane_${layer} STATIC)
    add_subdirectory(${layer})
  endforeach()

  # Who uses each library, for the shadow headers' message.
  foreach(library IN LISTS KORVANE_LAYER_LIBRARIES)
    set(users_${library})
  endforeach()
  foreach(layer IN LISTS layers)
    get_target_property(uses korvane_${layer} KORVANE_USES)
    if(uses)
      foreach(library IN LISTS uses)
        list(APPEND users_${library} ${layer}/)
      endforeach()
    endif()
  endforeach()
  set(shadow_root ${CMAKE_BINARY_DIR}/layer-shadow)
  file(REMOVE_RECURSE ${shadow_root})
  foreach(library IN LISTS KORVANE_LAYER_LIBRARIES)
    set(users "${users_${library}}")
    if(users)
      string(REPLACE ";" " and " users "${users}")
      set(why "only ${users} may use ${library}")
    else()
      set(why "no layer uses ${library}")
    endif()
    korvane_library_headers(${library} headers)
    foreach(header IN LISTS headers)
      file(WRITE ${shadow_root}/${library}/${header}
           "// Made by cmake/KorvaneLayers.cmake: found first on the include path of\n"
           "// every layer that does not name ${library} in korvane_layer_uses.\n"
           "#error \"<${header}>: ${why} (korvane_layer_uses in the layer's CMakeLists.txt)\"\n")
    endforeach()
  endforeach()

  set(below)
  set(previous)
  set(include_root ${CMAKE_BINARY_DIR}/layer-include)
  file(REMOVE_RECURSE ${include_root})
  foreach(layer IN LISTS layers)
    set(target korvane_${layer})
    get_target_property(builds_on ${target} KORVANE_BUILDS_ON)
    if(NOT builds_on)
      set(builds_on ${previous})
    endif()
    set(sees ${layer})
    foreach(lower IN LISTS builds_on)
      if(NOT lower IN_LIST below)
        message(FATAL_ERROR "${PROJECT_SOURCE_DIR}/${layer}/CMakeLists.txt: ${layer}/ builds on ${lower}/, "
                            "which is not a layer below it in KORVANE_LAYERS (${layers})")
      endif()
      target_link_libraries(${target} PUBLIC korvane_${lower})
      list(APPEND sees ${sees_${lower}})
    endforeach()
    list(REMOVE_DUPLICATES sees)
    set(sees_${layer} ${sees})
    set_property(GLOBAL PROPERTY KORVANE_LAYER_SEES_${layer} ${sees})

    # "render/Canvas.h" is found through the link render -> <source>/render.
    set(view ${include_root}/${layer})
    file(MAKE_DIRECTORY ${view})
    foreach(seen IN LISTS sees)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${seen} ${view}/${seen} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${view})

    get_target_property(uses ${target} KORVANE_USES)
    if(NOT uses)
      set(uses)
    endif()
    set_property(GLOBAL PROPERTY KORVANE_LAYER_USES_${layer} ${uses})
    foreach(library IN LISTS KORVANE_LAYER_LIBRARIES)
      if(library IN_LIST uses)
        target_link_libraries(${target} PRIVATE korvane_uses_${library})
      else()
        target_include_directories(${target} BEFORE PRIVATE ${shadow_root}/${library})
      endif()
    endforeach()
    target_compile_definitions(${target} PRIVATE KORVANE_VERSION="${PROJECT_VERSION}")
    list(APPEND below ${layer})
    set(previous ${layer})
  endforeach()

  add_library(korvane_game_lib INTERFACE)
  foreach(layer IN LISTS layers)
    target_link_libraries(korvane_game_lib INTERFACE korvane_${layer})
  endforeach()
  target_include_directories(korvane_game_lib INTERFACE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(korvane_game_lib INTERFACE KORVANE_VERSION="${PROJECT_VERSION}")
endfunction()

# The layers, lowest first and up to `top`, whose libraries reach none of the
# libraries named (through what they use or what they build on): what a test
# binary may link to stay clear of, say, OpenGL.
function(korvane_layers_without result top)
  set(clear)
  foreach(layer IN LISTS KORVANE_LAYERS)
    get_property(sees GLOBAL PROPERTY KORVANE_LAYER_SEES_${layer})
    set(reaches FALSE)
    foreach(seen IN LISTS sees)
      get_property(uses GLOBAL PROPERTY KORVANE_LAYER_USES_${seen})
      foreach(library IN LISTS ARGN)
        if(library IN_LIST uses)
          set(reaches TRUE)
        endif()
      endforeach()
    endforeach()
    if(NOT reaches)
      list(APPEND clear korvane_${layer})
    endif()
    if(layer STREQUAL top)
      break()
    endif()
  endforeach()
  set(${result} ${clear} PARENT_SCOPE)
endfunction()
