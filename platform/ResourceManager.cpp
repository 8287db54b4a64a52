/*
 * Loads textures, sprites and fonts by the names given in a resource description, and caches each
 * after its first use. A name is checked through entry(), turned into a path by resolve(), and
 * then loaded. For a sprite, the atlas tables are read first: a picture listed in one is cut from
 * its shared sheet, and otherwise its own file is loaded. Sheets are decoded only when a picture
 * in them is wanted or decodeAtlas() asks.
 */
#include "platform/ResourceManager.h"

#include <filesystem>

#include "platform/Error.h"
#include "platform/File.h"

namespace platform {

namespace {

std::string folderOf(const std::string& path)
{
    // data/resource.dat gives data/, and a bare file name gives an empty string, so callers can
    // simply append to the result.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Works on the text alone, without touching the disk: data/ui/../a.png becomes data/a.png. Paths
// must pass through here before they are compared with the keys of atlasPlaces_.
std::string normalised(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

const char* kindName(ResourceEntry::Kind kind)
{
    switch (kind) {
    case ResourceEntry::Kind::Texture:
        return "texture";
    case ResourceEntry::Kind::Font:
        return "font";
    case ResourceEntry::Kind::Atlas:
        return "atlas";
    }
    return "resource";
}

std::string readText(const std::string& path, uint64_t limit)
{
    const std::vector<uint8_t> bytes = readFile(path, limit);
    return std::string(bytes.begin(), bytes.end());
}

Sprite wholeTexture(const Texture& texture)
{
    Sprite sprite{texture, texture.width(), texture.height(), {}};
    // One piece covers the whole picture, with texture coordinates running from 0 to 1.
    sprite.pieces.push_back({0, 0, float(texture.width()), float(texture.height()), 0, 0, 1, 1});
    return sprite;
}

} // namespace

ResourceManager::ResourceManager(const std::string& descriptionPath)
    : descriptionPath_(descriptionPath),
      folder_(folderOf(descriptionPath))
{
    for (ResourceEntry& entry :
         parseResourceDescription(readText(descriptionPath, readLimit::resourceDescription), descriptionPath))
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
                    "' is not a " + kindName(kind));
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
    // Stored only after loading has succeeded, so an exception leaves no entry behind.
    Texture loaded = Texture::loadPng(resolve(entry(name, ResourceEntry::Kind::Texture)));
    textures_[name] = loaded;
    return loaded;
}

const Sprite& ResourceManager::sprite(const std::string& name)
{
    auto cached = sprites_.find(name);
    if (cached != sprites_.end())
        return cached->second;
    const std::string path = normalised(resolve(entry(name, ResourceEntry::Kind::Texture)));
    // Must come before the lookup, since it fills atlasPlaces_.
    readAtlasTables();
    auto place = atlasPlaces_.find(path);
    Sprite loaded = place != atlasPlaces_.end() ? spriteFromAtlas(place->second.first, *place->second.second)
                                                : wholeTexture(Texture::loadPng(path));
    return sprites_[name] = loaded;
}

void ResourceManager::checkFiles()
{
    readAtlasTables();
    for (const Atlas& atlas : atlases_)
        checkReadable(atlas.folder + atlas.table.sheet, readLimit::picture);
    // A picture found in an atlas needs no file of its own, as its sheet was checked above. Atlas
    // tables are not checked here because readAtlasTables() reads them.
    for (const auto& [name, entry] : entries_) {
        const std::string path = normalised(resolve(entry));
        if (entry.kind == ResourceEntry::Kind::Font)
            checkReadable(path, readLimit::font);
        else if (entry.kind == ResourceEntry::Kind::Texture && atlasPlaces_.count(path) == 0)
            checkReadable(path, readLimit::picture);
    }
}

// The tables are small text files; reading them all at once costs nothing,
// unlike decoding a sheet, which waits until a picture in it is wanted.
void ResourceManager::readAtlasTables()
{
    if (atlasTablesRead_)
        return;
    atlasTablesRead_ = true;
    for (const auto& [name, entry] : entries_) {
        if (entry.kind != ResourceEntry::Kind::Atlas)
            continue;
        const std::string path = resolve(entry);
        atlases_.push_back({name, folderOf(path), parseAtlasTable(readText(path, readLimit::atlasTable), path), {}});
    }
    // Done once atlases_ is complete, because the places keep pointers to its entries. emplace()
    // does not overwrite, so if two atlases list the same picture, the one read first is used.
    for (size_t i = 0; i < atlases_.size(); ++i)
        for (const AtlasEntry& source : atlases_[i].table.entries)
            atlasPlaces_.emplace(normalised(atlases_[i].folder + source.source), std::make_pair(i, &source));
}

void ResourceManager::decodeAtlas(const std::string& name)
{
    // Called for its checks alone: it throws if the name is unknown or is not an atlas.
    entry(name, ResourceEntry::Kind::Atlas);
    readAtlasTables();
    for (size_t i = 0; i < atlases_.size(); ++i)
        if (atlases_[i].name == name)
            sheetOf(i);
}

const Texture& ResourceManager::sheetOf(size_t index)
{
    Atlas& atlas = atlases_[index];
    if (!atlas.sheet.isLoaded()) {
        const std::string sheetPath = atlas.folder + atlas.table.sheet;
        atlas.sheet = Texture::loadPng(sheetPath);
        // spriteFromAtlas() divides by the size in the table, so a sheet of another size would
        // give wrong texture coordinates.
        if (atlas.sheet.width() != atlas.table.width || atlas.sheet.height() != atlas.table.height)
            throw Error("Atlas sheet '" + sheetPath + "' is " + std::to_string(atlas.sheet.width()) + "x" +
                        std::to_string(atlas.sheet.height()) + ", but its table says " +
                        std::to_string(atlas.table.width) + "x" + std::to_string(atlas.table.height));
    }
    return atlas.sheet;
}

Sprite ResourceManager::spriteFromAtlas(size_t index, const AtlasEntry& entry)
{
    const Atlas& atlas = atlases_[index];
    Sprite sprite{sheetOf(index), entry.width, entry.height, {}};
    // Piece positions become fractions of the sheet: a piece at sheetX 64, 32 wide, on a sheet 256
    // wide spans 0.25 to 0.375. The sizes are floats because integer division would drop the
    // fraction.
    const float sheetWidth = float(atlas.table.width), sheetHeight = float(atlas.table.height);
    for (const AtlasPiece& p : entry.pieces)
        sprite.pieces.push_back({float(p.left), float(p.top), float(p.left + p.width), float(p.top + p.height),
                                 p.sheetX / sheetWidth, p.sheetY / sheetHeight, (p.sheetX + p.width) / sheetWidth,
                                 (p.sheetY + p.height) / sheetHeight});
    return sprite;
}

Font* ResourceManager::font(const std::string& name)
{
    auto cached = fonts_.find(name);
    if (cached != fonts_.end())
        return cached->second.get();
    const ResourceEntry& description = entry(name, ResourceEntry::Kind::Font);
    auto loaded = std::make_unique<Font>(resolve(description), description.size);
    // The raw pointer is taken before the move empties loaded. fonts_ keeps ownership, so callers
    // must not delete the font.
    Font* font = loaded.get();
    fonts_[name] = std::move(loaded);
    return font;
}

} // namespace platform
