# Configure-time checks that say what to do when they fail.

# find_package, stopping with the Debian package that provides what is missing.
# A macro, not a function, so that the package's variables reach the caller.
macro(korvane_require name debian_package)
  find_package(${name} QUIET ${ARGN})
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} was not found: install the Debian package ${debian_package} "
                        "(bash scripts/install-deps.sh installs everything the build needs)")
  endif()
endmacro()

# Standalone Asio is header-only and has no CMake package: look for its main
# header and make a target that carries it.
function(korvane_require_asio)
  find_path(KORVANE_ASIO_INCLUDE_DIR asio.hpp)
  if(NOT KORVANE_ASIO_INCLUDE_DIR)
    message(FATAL_ERROR "Standalone Asio (asio.hpp) was not found: install the Debian package libasio-dev "
                        "(bash scripts/install-deps.sh installs everything the build needs)")
  endif()
  add_library(korvane_asio INTERFACE)
  target_include_directories(korvane_asio SYSTEM INTERFACE ${KORVANE_ASIO_INCLUDE_DIR})
  target_compile_definitions(korvane_asio INTERFACE ASIO_STANDALONE)
endfunction()

# Sources are listed, not globbed, so that what is built is what the lists
# say. korvane_check_listed(LISTED_FILES PATTERNS...) fails naming every file
# that matches a pattern (relative to the current source folder) and is not in
# LISTED_FILES (the current list file's sources), so that a new file is never
# left out without a word: the message says which list to add it to.
function(korvane_check_listed listed)
  set(listed_paths)
  foreach(source IN LISTS ${listed})
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND listed_paths ${source})
  endforeach()
  file(GLOB present LIST_DIRECTORIES false ${ARGN})
  set(unlisted)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST listed_paths)
      string(APPEND unlisted "\n  ${file}")
    endif()
  endforeach()
  if(unlisted)
    message(FATAL_ERROR "Not in any source list, add to ${CMAKE_CURRENT_LIST_FILE}:${unlisted}")
  endif()
endfunction()

# A folder directly under the project that holds C++ sources is either a layer
# of the game library or built on its own; anything else would be left out of
# the build, so it stops the configuration with what to do.
function(korvane_check_folders)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
  foreach(folder IN LISTS folders)
    file(GLOB sources ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    if(sources AND NOT folder IN_LIST ARGN)
      message(FATAL_ERROR "${folder}/ holds C++ sources but is not built: add it to KORVANE_LAYERS in "
                          "${PROJECT_SOURCE_DIR}/CMakeLists.txt and list its sources in ${folder}/CMakeLists.txt "
                          "(as in core/CMakeLists.txt)")
    endif()
  endforeach()
endfunction()
