#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/ResourceDescription.h"
#include "platform/Texture.h"

namespace platform {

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
