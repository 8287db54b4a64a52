#pragma once

// The names the game asks the resource manager for its pictures by, one
// constant per row of platform/Manifest.def: a misspelt picture is a build
// error rather than a resource missing at run time.
namespace pictures {

#define KORVANE_PICTURE(constant, name, file, size, sheet) inline constexpr const char* constant = name;
#include "platform/Manifest.def"

} // namespace pictures

// The atlas sheets, whose decoding the start-up can ask for ahead of their first use.
namespace atlases {

#define KORVANE_SHEET(sheet, width) inline constexpr const char* sheet = "Atlas/" #sheet;
#include "platform/Manifest.def"

} // namespace atlases
