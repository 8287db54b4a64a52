// korvane_soundgen: synthesises every sound effect and every piece of music of
// the game from code, and writes the effects as 16-bit mono WAV files and the
// music as mono Ogg Vorbis files into <outdir>/sounds; run by the build, never
// by the game.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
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
    const char* file;
    std::function<Samples()> make;
    bool loops; // loops keep their exact ends, so no fades
    float peak; // of full scale: the set's loudness balance, with headroom for mixing
};

// tools/CMakeLists.txt lists the same files, and passes them in to be checked;
// platform/Audio.cpp loads them by these names.
const std::vector<Effect>& effects()
{
    static const std::vector<Effect> list = {
        {"shot.wav", shot, false, 0.24f},
        {"cannon_volley.wav", cannonVolley, false, 0.38f},
        {"asteroid_burst_big.wav", [] { return asteroidBurst(BurstSize::Big); }, false, 0.60f},
        {"asteroid_burst_medium.wav", [] { return asteroidBurst(BurstSize::Medium); }, false, 0.50f},
        {"asteroid_burst_small.wav", [] { return asteroidBurst(BurstSize::Small); }, false, 0.48f},
        {"ship_hit.wav", shipHit, false, 0.45f},
        {"ship_explosion.wav", shipExplosion, false, 0.70f},
        {"thrust.wav", thrustLoop, true, 0.18f},
        {"powerup_appear.wav", powerUpAppear, false, 0.30f},
        {"powerup_taken.wav", powerUpTaken, false, 0.38f},
        {"ufo_hum.wav", ufoHumLoop, true, 0.12f},
        {"ufo_shot.wav", ufoShot, false, 0.26f},
        {"ufo_explosion.wav", ufoExplosion, false, 0.55f},
        {"menu_move.wav", menuMove, false, 0.25f},
        {"menu_choose.wav", menuChoose, false, 0.32f},
        {"level_complete.wav", levelComplete, false, 0.42f},
    };
    return list;
}

struct Piece {
    const char* file;
    std::function<Samples()> make;
    uint32_t serial; // of its Ogg stream: fixed, so every build writes the same bytes
};

// Half a minute or so each, looping. Vorbis at this quality keeps the whole
// soundtrack well under a megabyte, where the same music as 16-bit WAV
// would take more than five.
constexpr float musicPeak = 0.45f; // under the effects, which stay easy to hear over it
constexpr float musicQuality = 0.2f;

// platform/Audio.cpp loads them by these names, and tools/CMakeLists.txt lists them.
const std::vector<Piece>& pieces()
{
    static const std::vector<Piece> list = {
        {"music_menu.ogg", menuTheme, 0x4B4D0001u},
        {"music_game_1.ogg", gameThemeCalm, 0x4B4D0002u},
        {"music_game_2.ogg", gameThemeDriving, 0x4B4D0003u},
        {"music_duel.ogg", duelTheme, 0x4B4D0004u},
    };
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
    if (!writeStamp(soundDir + "/soundgen.stamp", effects().size() + pieces().size()))
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soundgen: %zu sounds and %zu pieces of music in %s (%.2f s)\n", effects().size(), pieces().size(),
                soundDir.c_str(), seconds);
    return 0;
}
