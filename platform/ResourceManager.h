#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/Texture.h"

namespace platform {

// One line of resource.dat.
struct ResourceEntry {
    enum class Kind { Texture, Font };
    Kind kind = Kind::Texture;
    std::string name;
    std::string path;   // relative to the folder of resource.dat
    int size = 0;       // fonts only: pixel size
    int line = 0;
};

// Parses the text of a resource description. Lines are
//   texture <name> = <path>
//   font <name> = <path> size=<pixels>
// with '#' starting a comment. A malformed line or a name given twice throws
// Error naming the file and the line number.
std::vector<ResourceEntry> parseResourceDescription(const std::string& text, const std::string& fileName);

// Loads textures and fonts by resource name from a resource description.
// Each resource is loaded once; later requests get the same texture or font.
class ResourceManager {
public:
    explicit ResourceManager(const std::string& descriptionPath);
    ~ResourceManager();

    Texture texture(const std::string& name);
    Font* font(const std::string& name);

    const std::string& descriptionPath() const { return descriptionPath_; }

private:
    const ResourceEntry& entry(const std::string& name, ResourceEntry::Kind kind) const;
    std::string resolve(const ResourceEntry& entry) const;

    std::string descriptionPath_;
    std::string folder_;
    std::map<std::string, ResourceEntry> entries_;
    std::map<std::string, Texture> textures_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;
};

} // namespace platform
