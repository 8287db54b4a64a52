#include "platform/ResourceManager.h"

#include "platform/Error.h"
#include "platform/File.h"

namespace platform {

namespace {

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

ResourceManager::ResourceManager(const std::string& descriptionPath)
    : descriptionPath_(descriptionPath), folder_(folderOf(descriptionPath))
{
    InputFile file(descriptionPath);
    std::vector<uint8_t> bytes = file.readAll();
    std::string text(bytes.begin(), bytes.end());
    for (ResourceEntry& entry : parseResourceDescription(text, descriptionPath))
        entries_[entry.name] = entry;
}

ResourceManager::~ResourceManager() = default;

const ResourceEntry& ResourceManager::entry(const std::string& name, ResourceEntry::Kind kind) const
{
    auto found = entries_.find(name);
    if (found == entries_.end())
        throw Error("Resource '" + name + "' not found in " + descriptionPath_);
    if (found->second.kind != kind)
        throw Error(descriptionPath_ + ":" + std::to_string(found->second.line) + ": resource '" + name +
                    "' is not a " + (kind == ResourceEntry::Kind::Texture ? "texture" : "font"));
    return found->second;
}

std::string ResourceManager::resolve(const ResourceEntry& entry) const
{
    if (!entry.path.empty() && entry.path[0] == '/')
        return entry.path;
    return folder_ + entry.path;
}

Texture ResourceManager::texture(const std::string& name)
{
    auto cached = textures_.find(name);
    if (cached != textures_.end())
        return cached->second;
    Texture loaded = Texture::loadPng(resolve(entry(name, ResourceEntry::Kind::Texture)));
    textures_[name] = loaded;
    return loaded;
}

Font* ResourceManager::font(const std::string& name)
{
    auto cached = fonts_.find(name);
    if (cached != fonts_.end())
        return cached->second.get();
    const ResourceEntry& description = entry(name, ResourceEntry::Kind::Font);
    auto loaded = std::make_unique<Font>(resolve(description), description.size);
    Font* font = loaded.get();
    fonts_[name] = std::move(loaded);
    return font;
}

} // namespace platform
