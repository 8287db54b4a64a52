#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtlasTable.h"
#include "platform/Font.h"
#include "platform/ResourceDescription.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

namespace platform {

// Loads textures, sprites and fonts by resource name from a resource
// description. Each resource is loaded once; later requests get the same one.
// A texture's picture is taken from an atlas when one of the description's
// atlas tables holds its file, and from the file itself otherwise; an atlas
// sheet is decoded when the first picture in it is asked for.
class ResourceManager {
public:
    explicit ResourceManager(const std::string& descriptionPath);
    ~ResourceManager();

    Texture texture(const std::string& name);
    const Sprite& sprite(const std::string& name);
    Font* font(const std::string& name);

    const std::string& descriptionPath() const { return descriptionPath_; }

    // Decodes the sheet of the atlas of that name now, rather than when the
    // first picture in it is asked for; it is decoded once either way. Throws
    // Error naming the sheet or the table when either cannot be read.
    void decodeAtlas(const std::string& name);

    // Makes sure at start-up that every file the resources come from is there
    // and can be read (every atlas table is read whole, every sheet, picture
    // and the fonts opened, none decoded), so that a missing one stops the game
    // before the menu rather than on the first shot. Throws Error naming it.
    void checkFiles();

private:
    const ResourceEntry& entry(const std::string& name, ResourceEntry::Kind kind) const;
    std::string resolve(const ResourceEntry& entry) const;
    void readAtlasTables();
    Sprite spriteFromAtlas(size_t atlas, const AtlasEntry& entry);
    const Texture& sheetOf(size_t atlas);

    struct Atlas {
        std::string name;
        std::string folder;
        AtlasTable table;
        Texture sheet;
    };

    std::string descriptionPath_;
    std::string folder_;
    std::map<std::string, ResourceEntry> entries_;
    std::map<std::string, Texture> textures_;
    std::map<std::string, Sprite> sprites_;
    std::vector<Atlas> atlases_;
    bool atlasTablesRead_ = false;
    std::map<std::string, std::pair<size_t, const AtlasEntry*>> atlasPlaces_; // by the source file's path
    std::map<std::string, std::unique_ptr<Font>> fonts_;
};

} // namespace platform
