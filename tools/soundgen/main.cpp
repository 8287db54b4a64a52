// korvane_soundgen: synthesises every sound effect and every piece of music of
// the game from code, and writes the effects as 16-bit mono WAV files and the
// music as mono Ogg Vorbis files into <outdir>/sounds; run by the build, never
// by the game.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "Music.h"
#include "Ogg.h"
#include "Sounds.h"
#include "Wav.h"

using namespace sound;

namespace {

struct Effect {
    std::string file;
    std::function<Samples()> make;
    bool loops; // loops keep their exact ends, so no fades
    float peak; // of full scale: the set's loudness balance, with headroom for mixing
};

struct Recipe {
    std::function<Samples()> make;
    float peak;
};

// How each sound of platform/Manifest.def is made, by its file name; the
// manifest says which ones loop. platform/Audio.cpp loads them by its names.
const std::map<std::string, Recipe>& effectRecipes()
{
    static const std::map<std::string, Recipe> list = {
        {"shot", {shot, 0.24f}},
        {"cannon_volley", {cannonVolley, 0.38f}},
        {"asteroid_burst_big", {[] { return asteroidBurst(BurstSize::Big); }, 0.60f}},
        {"asteroid_burst_medium", {[] { return asteroidBurst(BurstSize::Medium); }, 0.50f}},
        {"asteroid_burst_small", {[] { return asteroidBurst(BurstSize::Small); }, 0.48f}},
        {"ship_hit", {shipHit, 0.45f}},
        {"ship_explosion", {shipExplosion, 0.70f}},
        {"thrust", {thrustLoop, 0.18f}},
        {"powerup_appear", {powerUpAppear, 0.30f}},
        {"powerup_taken", {powerUpTaken, 0.38f}},
        {"ufo_hum", {ufoHumLoop, 0.12f}},
        {"ufo_shot", {ufoShot, 0.26f}},
        {"ufo_explosion", {ufoExplosion, 0.55f}},
        {"menu_move", {menuMove, 0.25f}},
        {"menu_choose", {menuChoose, 0.32f}},
        {"level_complete", {levelComplete, 0.42f}},
    };
    return list;
}

struct Piece {
    std::string file;
    std::function<Samples()> make;
    uint32_t serial; // of its Ogg stream: fixed, so every build writes the same bytes
};

struct PieceRecipe {
    std::function<Samples()> make;
    uint32_t serial;
};

// Half a minute or so each, looping. Vorbis at this quality keeps the whole
// soundtrack well under a megabyte, where the same music as 16-bit WAV
// would take more than five.
constexpr float musicPeak = 0.45f; // under the effects, which stay easy to hear over it
constexpr float musicQuality = 0.2f;

// The music of platform/Manifest.def, by file name.
const std::map<std::string, PieceRecipe>& pieceRecipes()
{
    static const std::map<std::string, PieceRecipe> list = {
        {"music_menu", {menuTheme, 0x4B4D0001u}},
        {"music_game_1", {gameThemeCalm, 0x4B4D0002u}},
        {"music_game_2", {gameThemeDriving, 0x4B4D0003u}},
        {"music_duel", {duelTheme, 0x4B4D0004u}},
    };
    return list;
}

struct ManifestSound {
    const char* file;
    bool loops;
};

constexpr ManifestSound manifestEffects[] = {
#define KORVANE_SOUND(enumerator, file) {#file, false},
#define KORVANE_LOOPING_SOUND(enumerator, file, channel) {#file, true},
#include "platform/Manifest.def"
};

constexpr const char* manifestPieces[] = {
#define KORVANE_MUSIC(enumerator, file) #file,
#include "platform/Manifest.def"
};

// Every manifest row has its recipe here and every recipe its row, or the
// build stops.
template <typename Recipes>
bool recipesMatch(const std::set<std::string>& rows, const Recipes& recipes)
{
    bool match = true;
    for (const std::string& file : rows)
        if (!recipes.count(file)) {
            std::fprintf(stderr, "soundgen: platform/Manifest.def lists %s, which has no recipe here\n", file.c_str());
            match = false;
        }
    for (const auto& [file, recipe] : recipes)
        if (!rows.count(file)) {
            std::fprintf(stderr, "soundgen: %s has a recipe but no row in platform/Manifest.def\n", file.c_str());
            match = false;
        }
    return match;
}

bool recipesMatchManifest()
{
    std::set<std::string> effectRows, pieceRows;
    for (const ManifestSound& sound : manifestEffects)
        effectRows.insert(sound.file);
    for (const char* file : manifestPieces)
        pieceRows.insert(file);
    return recipesMatch(effectRows, effectRecipes()) && recipesMatch(pieceRows, pieceRecipes());
}

// In the manifest's order; only called once the recipes match the manifest.
const std::vector<Effect>& effects()
{
    static const std::vector<Effect> list = [] {
        std::vector<Effect> made;
        for (const ManifestSound& sound : manifestEffects) {
            const Recipe& recipe = effectRecipes().at(sound.file);
            made.push_back({std::string(sound.file) + ".wav", recipe.make, sound.loops, recipe.peak});
        }
        return made;
    }();
    return list;
}

const std::vector<Piece>& pieces()
{
    static const std::vector<Piece> list = [] {
        std::vector<Piece> made;
        for (const char* file : manifestPieces) {
            const PieceRecipe& recipe = pieceRecipes().at(file);
            made.push_back({std::string(file) + ".ogg", recipe.make, recipe.serial});
        }
        return made;
    }();
    return list;
}

bool makeDirectory(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return mkdir(path.c_str(), 0755) == 0;
}

// The build's list and ours must name the same files.
bool matchesBuildList(const std::set<std::string>& expected)
{
    std::set<std::string> made;
    for (const Effect& effect : effects())
        made.insert(effect.file);
    for (const Piece& piece : pieces())
        made.insert(piece.file);
    for (const std::string& name : expected)
        if (!made.count(name))
            std::fprintf(stderr, "soundgen: the build expects %s, which is not made here\n", name.c_str());
    for (const std::string& name : made)
        if (!expected.count(name))
            std::fprintf(stderr, "soundgen: %s is made but not listed in the build\n", name.c_str());
    return expected == made;
}

bool writeEffect(const Effect& effect, const std::string& folder)
{
    Samples samples = effect.make();
    if (!effect.loops)
        fadeEdges(samples, 0.001f, 0.01f);
    setPeak(samples, effect.peak);
    const std::string path = folder + "/" + effect.file;
    if (writeWav(path, samples))
        return true;
    std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
    return false;
}

// The loop's ends are left as they are: the piece was rendered as a circle.
bool writePiece(const Piece& piece, const std::string& folder)
{
    Samples samples = piece.make();
    setPeak(samples, musicPeak);
    const std::string path = folder + "/" + piece.file;
    if (writeOgg(path, samples, musicQuality, piece.serial))
        return true;
    std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
    return false;
}

// A sound whose row was taken out of the manifest would otherwise stay in the
// folder from an earlier build, and be installed with the game.
bool removeUnlisted(const std::string& folder)
{
    std::set<std::string> made;
    for (const Effect& effect : effects())
        made.insert(effect.file);
    for (const Piece& piece : pieces())
        made.insert(piece.file);
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if ((path.extension() == ".wav" || path.extension() == ".ogg") && !made.count(path.filename().string()) &&
            !std::filesystem::remove(path, error)) {
            std::fprintf(stderr, "soundgen: cannot remove %s\n", path.c_str());
            return false;
        }
    }
    if (!error)
        return true;
    std::fprintf(stderr, "soundgen: cannot list %s\n", folder.c_str());
    return false;
}

// The build compares against this file's time to know the sounds are current.
bool writeStamp(const std::string& path, size_t count)
{
    std::FILE* stamp = std::fopen(path.c_str(), "w");
    bool stamped = stamp && std::fprintf(stamp, "%zu sounds\n", count) > 0;
    if (stamp && std::fclose(stamp) != 0)
        stamped = false;
    if (!stamped)
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
    return stamped;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <outdir> [file ...]\n"
                     "  writes <outdir>/sounds/*.wav, *.ogg and <outdir>/sounds/soundgen.stamp (last);\n"
                     "  file names after <outdir> must be exactly the files it makes\n",
                     argv[0]);
        return 2;
    }
    const std::string outDir = argv[1];
    if (!recipesMatchManifest())
        return 1;
    if (argc > 2 && !matchesBuildList(std::set<std::string>(argv + 2, argv + argc)))
        return 1;

    const std::string soundDir = outDir + "/sounds";
    for (const std::string& dir : {outDir, soundDir})
        if (!makeDirectory(dir)) {
            std::fprintf(stderr, "soundgen: cannot create %s\n", dir.c_str());
            return 1;
        }
    const auto start = std::chrono::steady_clock::now();
    for (const Effect& effect : effects())
        if (!writeEffect(effect, soundDir))
            return 1;
    for (const Piece& piece : pieces())
        if (!writePiece(piece, soundDir))
            return 1;
    if (!removeUnlisted(soundDir))
        return 1;
    if (!writeStamp(soundDir + "/soundgen.stamp", effects().size() + pieces().size()))
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soundgen: %zu sounds and %zu pieces of music in %s (%.2f s)\n", effects().size(), pieces().size(),
                soundDir.c_str(), seconds);
    return 0;
}
