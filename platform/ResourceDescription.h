#pragma once

#include <string>
#include <vector>

namespace platform {

// One line of resource.dat.
struct ResourceEntry {
    enum class Kind { Texture, Font, Atlas };
    Kind kind = Kind::Texture;
    std::string name;
    std::string path; // relative to the folder of resource.dat
    int size = 0;     // fonts only: pixel size
    int line = 0;
};

// Parses the text of a resource description. Lines are
//   texture <name> = <path>
//   font <name> = <path> size=<pixels>
//   atlas <name> = <path of an atlas table>
// with '#' starting a comment. A malformed line or a name given twice throws
// Error naming the file and the line number. Kept apart from ResourceManager so
// that the parser links without SDL and OpenGL (the fuzz targets need that).
std::vector<ResourceEntry> parseResourceDescription(const std::string& text, const std::string& fileName);

} // namespace platform
