// korvane_artgen: paints every texture of the game from code, packs them into
// atlas sheets with their tables in <outdir>/textures, and writes the desktop
// icon at each size the icon theme asks for into <outdir>/icons/korvane_<size>.png;
// run by the build, never by the game.

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "Atlas.h"
#include "Sprites.h"

using namespace art;

namespace {

struct Texture {
    std::string file;
    int size;
    std::function<void(Canvas&)> paint;
};

// How each picture of platform/Manifest.def is painted, by its file name; the
// manifest gives its size and its sheet.
const std::map<std::string, std::function<void(Canvas&)>>& recipes()
{
    static const std::map<std::string, std::function<void(Canvas&)>> list = {
        {"asteroid_big_1", [](Canvas& c) { paintAsteroid(c, 101); }},
        {"asteroid_big_2", [](Canvas& c) { paintAsteroid(c, 102); }},
        {"asteroid_big_3", [](Canvas& c) { paintAsteroid(c, 103); }},
        {"asteroid_med_1", [](Canvas& c) { paintAsteroid(c, 201); }},
        {"asteroid_med_2", [](Canvas& c) { paintAsteroid(c, 202); }},
        {"asteroid_med_3", [](Canvas& c) { paintAsteroid(c, 203); }},
        {"asteroid_sml_1", [](Canvas& c) { paintAsteroid(c, 301); }},
        {"asteroid_sml_2", [](Canvas& c) { paintAsteroid(c, 302); }},
        {"asteroid_sml_3", [](Canvas& c) { paintAsteroid(c, 303); }},
        {"ship", paintShip},
        {"ship_thrust", paintShipThrust},
        {"ship_shield", paintShield},
        {"hud_curve", paintHudCurve},
        {"hud_curve_mask", paintHudCurveMask},
        {"accuracy", paintAccuracy},
        {"powerup", paintPowerup},
        {"ufo", paintUfo},
        {"bullet", paintBullet},
        {"bullet_particle", paintBulletParticle},
        {"exhaust_particle", paintExhaustParticle},
        {"fragment_1", [](Canvas& c) { paintFragment(c, 1); }},
        {"fragment_2", [](Canvas& c) { paintFragment(c, 2); }},
        {"fragment_3", [](Canvas& c) { paintFragment(c, 3); }},
        {"fragment_4", [](Canvas& c) { paintFragment(c, 4); }},
        // The backdrop's stars: the bullet's glow, kept with the backdrop.
        {"star", paintBulletParticle},
        {"nebula_1", [](Canvas& c) { paintNebula(c, 1); }},
        {"nebula_2", [](Canvas& c) { paintNebula(c, 2); }},
        {"menu_header", paintMenuHeader},
        {"menu_curve", paintMenuCurve},
    };
    return list;
}

struct ManifestPicture {
    const char* file;
    int size;
    const char* sheet;
};

constexpr ManifestPicture manifestPictures[] = {
#define KORVANE_PICTURE(constant, name, file, size, sheet) {#file, size, #sheet},
#include "platform/Manifest.def"
};

// A manifest row without its recipe, or a recipe without its row: the build
// stops rather than leave a picture out or paint one nobody loads.
bool recipesMatchManifest()
{
    bool match = true;
    std::set<std::string> rows;
    for (const ManifestPicture& picture : manifestPictures) {
        if (!rows.insert(picture.file).second) {
            std::fprintf(stderr, "artgen: platform/Manifest.def lists %s twice\n", picture.file);
            match = false;
        }
        if (!recipes().count(picture.file)) {
            std::fprintf(stderr, "artgen: platform/Manifest.def lists %s, which has no recipe here\n", picture.file);
            match = false;
        }
    }
    for (const auto& [file, paint] : recipes())
        if (!rows.count(file)) {
            std::fprintf(stderr, "artgen: %s has a recipe but no row in platform/Manifest.def\n", file.c_str());
            match = false;
        }
    return match;
}

// In the manifest's order; only called once the recipes match the manifest.
const std::vector<Texture>& textures()
{
    static const std::vector<Texture> list = [] {
        std::vector<Texture> made;
        for (const ManifestPicture& picture : manifestPictures)
            made.push_back({std::string(picture.file) + ".png", picture.size, recipes().at(picture.file)});
        return made;
    }();
    return list;
}

// Each sheet and the pictures packed into it, in the manifest's order. The
// menu's ring is large and mostly empty, and is drawn at its own size: it is
// cut into tiles and only those with some ring in them are kept.
struct AtlasPlan {
    const char* name;
    int sheetWidth;
};

constexpr AtlasPlan atlasPlans[] = {
#define KORVANE_SHEET(sheet, width) {#sheet, width},
#include "platform/Manifest.def"
};
constexpr int menuCurveTile = 32;

std::string sheetOf(const std::string& file)
{
    for (const ManifestPicture& picture : manifestPictures)
        if (file == std::string(picture.file) + ".png")
            return picture.sheet;
    return "";
}

// The desktop menu entry's icon, at the sizes of the hicolor icon theme
// (tools/CMakeLists.txt lists the same). It is designed at 256 pixels; smaller
// ones are painted at up to four times their size and shrunk.
const std::vector<Texture>& icons()
{
    static const std::vector<Texture> list = [] {
        std::vector<Texture> sizes;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const int factor = std::clamp(256 / size, 1, 4);
            sizes.push_back({"korvane_" + std::to_string(size) + ".png", size, [factor](Canvas& canvas) {
                                 Canvas large(canvas.size() * factor);
                                 paintIcon(large);
                                 canvas = large.shrunk(factor);
                             }});
        }
        return sizes;
    }();
    return list;
}

// One picture to paint and where its pixels go.
struct Job {
    const Texture* texture;
    Picture* picture;
};

bool makeDirectory(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return mkdir(path.c_str(), 0755) == 0;
}

bool writeAtlases(std::vector<Picture>& pictures, const std::string& folder)
{
    size_t packed = 0;
    for (const AtlasPlan& plan : atlasPlans) {
        std::vector<const Picture*> members;
        for (Picture& picture : pictures)
            if (sheetOf(picture.file) == plan.name) {
                if (picture.file == "menu_curve.png")
                    picture.tileSize = menuCurveTile;
                members.push_back(&picture);
            }
        if (!writeAtlas(members, plan.sheetWidth, folder, plan.name))
            return false;
        packed += members.size();
    }
    if (packed == pictures.size())
        return true;
    std::fprintf(stderr, "artgen: a picture in platform/Manifest.def names a sheet it does not list\n");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <outdir> [file.png ...]\n"
                     "  writes the atlas sheets and tables <outdir>/textures/*.png and *.atlas,\n"
                     "  <outdir>/icons/korvane_<size>.png and\n"
                     "  <outdir>/textures/artgen.stamp (last);\n"
                     "  file names after <outdir> must be exactly the files it paints\n",
                     argv[0]);
        return 2;
    }
    const std::string outDir = argv[1];
    if (!recipesMatchManifest())
        return 1;
    const auto& list = textures();

    // The build lists the files it expects; refuse to run if that list and ours disagree.
    if (argc > 2) {
        std::set<std::string> expected(argv + 2, argv + argc), painted;
        for (const Texture& t : list)
            painted.insert(t.file);
        for (const Texture& t : icons())
            painted.insert(t.file);
        for (const std::string& name : expected)
            if (!painted.count(name))
                std::fprintf(stderr, "artgen: the build expects %s, which is not painted here\n", name.c_str());
        for (const std::string& name : painted)
            if (!expected.count(name))
                std::fprintf(stderr, "artgen: %s is painted but not listed in the build\n", name.c_str());
        if (expected != painted)
            return 1;
    }

    const std::string textureDir = outDir + "/textures", iconDir = outDir + "/icons";
    for (const std::string& dir : {outDir, textureDir, iconDir})
        if (!makeDirectory(dir)) {
            std::fprintf(stderr, "artgen: cannot create %s\n", dir.c_str());
            return 1;
        }
    std::vector<Picture> pictures(list.size());
    std::vector<Job> jobs;
    for (size_t i = 0; i < list.size(); ++i)
        jobs.push_back({&list[i], &pictures[i]});
    std::vector<Picture> iconPictures(icons().size());
    for (size_t i = 0; i < icons().size(); ++i)
        jobs.push_back({&icons()[i], &iconPictures[i]});
    auto start = std::chrono::steady_clock::now();

    // Load the PNG writer once, up front, rather than racing to do it from the workers.
    IMG_Init(IMG_INIT_PNG);

    // Pictures are independent, so workers take them in turn; each result depends
    // only on its own fixed seed, never on which thread painted it or when.
    std::atomic<size_t> nextJob{0};
    auto worker = [&] {
        for (size_t i; (i = nextJob++) < jobs.size();) {
            const Texture& texture = *jobs[i].texture;
            Canvas canvas(texture.size);
            texture.paint(canvas);
            *jobs[i].picture = {texture.file, texture.size, canvas.toRgba8()};
        }
    };
    unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < count; ++i)
        workers.emplace_back(worker);
    worker();
    for (std::thread& t : workers)
        t.join();
    bool written = writeAtlases(pictures, textureDir);
    for (const Picture& picture : iconPictures)
        written = written && savePng(picture.rgba, picture.size, iconDir + "/" + picture.file);
    IMG_Quit();
    if (!written)
        return 1;

    // The build compares against this file's time to know the art is current.
    const std::string stampPath = textureDir + "/artgen.stamp";
    FILE* stamp = std::fopen(stampPath.c_str(), "w");
    bool stamped = stamp && std::fprintf(stamp, "%zu textures\n", list.size()) > 0;
    if (stamp && std::fclose(stamp) != 0)
        stamped = false;
    if (!stamped) {
        std::fprintf(stderr, "artgen: cannot write %s\n", stampPath.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("artgen: %zu textures packed in %s and %zu icons in %s (%.2f s)\n", list.size(), textureDir.c_str(),
                icons().size(), iconDir.c_str(), seconds);
    return 0;
}
