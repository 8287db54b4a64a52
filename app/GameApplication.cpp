#include "app/GameApplication.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <new>
#include <optional>
#include <vector>

#include "app/BusyScene.h"
#include "app/CommandLine.h"
#include "app/FatalError.h"
#include "app/LiveInput.h"
#include "app/Replay.h"
#include "app/ReplayInput.h"
#include "app/ReplayLink.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "app/Runner.h"
#include "app/SettingsFile.h"
#include "app/SettingsKeeper.h"
#include "app/StandaloneGame.h"
#include "core/Arena.h"
#include "core/GameRandom.h"
#include "core/Pictures.h"
#include "core/PlayerSettings.h"
#include "duel/ComputerDuel.h"
#include "duel/DuelEntry.h"
#include "duel/DuelGame.h"
#include "duel/LocalDuel.h"
#include "effects/Background.h"
#include "game/HighScoreTable.h"
#include "game/SinglePlayerGame.h"
#include "menus/MainMenu.h"
#include "menus/NetSetupMenu.h"
#include "platform/BackgroundJob.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Display.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/Modules.h"
#include "platform/Paths.h"
#include "platform/ResourceManager.h"
#include "render/Canvas.h"
#include "view/Look.h"
#include "view/WorldPictures.h"

namespace {

// The one font every text is printed in, as resource.dat names it.
constexpr const char* gameFontName = "Fonts/font";

// A window is asked for by the mere presence of this file; it is never read.
bool windowMarkerFound()
{
    try {
        platform::InputFile marker("fullscreen.fix", platform::readLimit::unread);
        marker.close();
        return true;
    } catch (const platform::Error&) {
        return false; // no marker: full screen
    }
}

// Started from the desktop menu, or installed, the game runs in the player's
// own folder so that its working-directory files (highscores.dat,
// fullscreen.fix) live there and never beside an installed executable.
// A --data folder given relative to the starting folder keeps pointing there.
void enterUserFolder(std::string& dataFolder)
{
    std::error_code error;
    if (!dataFolder.empty())
        dataFolder = std::filesystem::absolute(dataFolder, error).string();
    const std::filesystem::path folder = platform::userDataFolder();
    if (!error)
        std::filesystem::create_directories(folder, error);
    if (!error)
        std::filesystem::current_path(folder, error);
    if (error)
        throw platform::Error("Could not use the folder " + folder.string() + ": " + error.message());
}

using BenchmarkClock = std::chrono::steady_clock;

double secondsSince(BenchmarkClock::time_point start)
{
    return std::chrono::duration<double>(BenchmarkClock::now() - start).count();
}

// What --benchmark-scene says, for scripts that time the game from outside:
// the moment the first frame is on screen (drawn to the end), and the rate.
// Plain --benchmark-frames stays silent.
void announceFirstFrame(bool report)
{
    render::finish();
    if (report)
        std::cout << "first frame shown" << std::endl;
}

void reportRate(bool report, int frames, double seconds)
{
    if (report)
        std::cout << std::fixed << std::setprecision(1) << "benchmark: " << frames << " frames in " << seconds * 1000.0
                  << " ms, " << frames / seconds << " frames a second" << std::endl;
}

// --benchmark-frames: the menu's opening frames as the runner draws them,
// without waiting, reading keys or pumping events, so that a script can time
// start-up and weigh the menu (and, with --seed, the same picture in the
// browser as on the desktop); what the runner does after the first frame
// happens here too. Each frame is finished before the next, as a real
// display's swap would make it: unfinished frames would pile up in a software
// renderer and count as the menu's memory.
void drawMenuFrames(platform::ResourceManager& resources, const view::Look& look, int frames, bool report,
                    std::optional<uint32_t> seed, const std::function<void()>& afterFirstFrame)
{
    const auto start = BenchmarkClock::now();
    if (seed)
        gameRandom::seed(*seed);
    MainMenu menu(0, MenuPictures::load(resources));
    for (int i = 0; i < frames; ++i) {
        menu.frame(Frame::at(static_cast<uint32_t>(i) * Frame::nominalMs, Frame::nominalMs, Controls{}));
        menu.draw(look);
        render::flush();
        platform::Display::flip();
        render::finish();
        if (i == 0) {
            announceFirstFrame(report);
            afterFirstFrame();
        }
    }
    reportRate(report, frames, secondsSince(start));
}

// --benchmark-scene busy: the benchmarks' busy level 10, every frame updated,
// drawn and shown as the runner does it when it has no time to sleep (the
// next frame played while this one's picture is drawn, before the swap) but
// without pacing. The scene is rebuilt every cycle; the rebuild, the first
// frame's announcement and what follows the first frame are left out of the
// rate, but not the drawing still under way when a cycle ends.
void drawBusyFrames(const view::Look& look, int frames, const std::function<void()>& afterFirstFrame)
{
    BusyScene scene(look);
    double seconds = 0.0;
    bool played = false; // the frame about to be drawn was updated ahead
    const auto play = [&scene] {
        platform::Display::keepAlive();
        scene.update();
        deliverSounds();
    };
    for (int i = 0; i < frames; ++i) {
        if (i == 0 || scene.cycleDone()) {
            const auto start = BenchmarkClock::now();
            render::finish();
            seconds += secondsSince(start);
            scene.rebuild(true);
            render::finish();
            played = false;
        }
        const auto start = BenchmarkClock::now();
        if (!played)
            play();
        scene.draw();
        render::submit();
        // A rebuild draws its warm-up frames, so the last frame of a cycle
        // is shown before the next is made.
        played = playsAheadOfTheSwap && !scene.cycleDone() && i + 1 < frames;
        if (played)
            play();
        platform::Display::flip();
#ifdef __EMSCRIPTEN__
        // A desktop's swap waits for the picture to be drawn; a page's does not.
        render::finish();
#endif
        seconds += secondsSince(start);
        if (i == 0) {
            announceFirstFrame(true);
            afterFirstFrame();
        }
    }
    const auto start = BenchmarkClock::now();
    render::finish();
    reportRate(true, frames, seconds + secondsSince(start));
}

// A recording that could not be kept is a failure.
int saveRecording(const Replay& replay, const std::string& file)
{
    try {
        replay.write(file);
    } catch (const platform::Error& error) {
        std::cerr << "Could not save the recording: " << platform::printable(error.what()) << std::endl;
        return 1;
    }
    std::cout << "Recorded " << replay.frames.size() << " frames into " << platform::printable(file) << std::endl;
    return 0;
}

// --record: one game from its first frame, under a seed drawn here so that
// the file can keep it. The file is written once the game has ended or the
// window was closed.
int recordGame(const view::Look& look, const std::string& file, const std::function<void()>& afterFirstFrame)
{
    Replay replay;
    // How the game plays out depends on the table (a score that makes it
    // asks for a name), so the recording keeps the one it was played against.
    loadHighScores();
    replay.table = highScores;
    replay.seed = platform::Clock::randomSeed();
    replay.startTime = platform::Clock::now();
    gameRandom::seed(replay.seed);
    SinglePlayerGame game(replay.startTime);
    ReplayRecorder recorder(replay);
    Runner(recorder, look, afterFirstFrame).run(std::make_unique<StandaloneGame>(game));
    return saveRecording(replay, file);
}

// --replay: the recorded game or duel on screen, at the pace it was played; a
// game against the table it was recorded with, the player's own left alone.
void showReplay(const view::Look& look, const Replay& replay, const std::function<void()>& afterFirstFrame)
{
    gameRandom::seed(replay.seed);
    ReplayInput input(replay, ReplayInput::ViewerEscape::Ends);
    if (replay.ofNetworkSide()) {
        Runner(input, look, afterFirstFrame).run(startReplayedSide(replay, input, true));
        return;
    }
    if (replay.kind == Replay::Kind::LocalDuel) {
        const std::unique_ptr<LocalDuel> duel = makeLocalDuel(replay.duel, replay.startTime);
        Runner(input, look, afterFirstFrame).run(std::make_unique<StandaloneDuel>(*duel));
        return;
    }
    const ReplayHighScores table(replay);
    SinglePlayerGame game(replay.startTime);
    Runner(input, look, afterFirstFrame).run(std::make_unique<StandaloneGame>(game));
}

ReplayFlier computerFlier(ComputerPilot::Skill skill)
{
    return ReplayFlier{ReplayFlier::Who::Computer, skill, LocalDuel::pilotName(skill)};
}

#ifndef __EMSCRIPTEN__
// --host or --join with --record: that side of the duel, recorded into `file`
// with everything it needs to be played again alone, the game's generator and
// the autopilot seeded from seeds drawn here so that the file can keep them.
int recordNetworkDuel(const view::Look& look, const CommandLine& options, const std::string& file,
                      const std::function<void()>& afterFirstFrame)
{
    Replay replay;
    replay.kind = options.host ? Replay::Kind::NetworkHost : Replay::Kind::NetworkJoiner;
    replay.seed = platform::Clock::randomSeed();
    replay.side.name = NetSetupMenu::defaultPlayerName;
    replay.side.fragLimit = options.fragLimit.value_or(DuelGame::defaultFragLimit);
    if (options.autopilot) {
        replay.side.autopilot = true;
        replay.side.skill = *options.autopilot;
        replay.side.pilotSeed = platform::Clock::randomSeed();
    }
    replay.startTime = platform::Clock::now();
    std::unique_ptr<Mode> duel = startRecordedSide(replay, options.joinAddress, DuelGame::defaultPort);
    if (!duel) {
        std::cout << "Could not join the duel at " << platform::printable(options.joinAddress) << std::endl;
        return 1;
    }
    ReplayRecorder recorder(replay);
    Runner(recorder, look, afterFirstFrame).run(std::move(duel));
    return saveRecording(replay, file);
}

// --host and --join: a network duel on screen, its ship flown by a computer
// pilot if asked, recorded into `file` unless it is empty; a failure when no
// host answered the join.
int playNetworkDuel(const view::Look& look, const CommandLine& options, const std::string& file,
                    const std::function<void()>& afterFirstFrame, const std::function<void()>& afterEachFrame)
{
    if (!file.empty())
        return recordNetworkDuel(look, options, file, afterFirstFrame);
    const uint32_t now = platform::Clock::now();
    std::unique_ptr<Mode> duel = options.host ? hostDuel(NetSetupMenu::defaultPlayerName,
                                                         options.fragLimit.value_or(DuelGame::defaultFragLimit), now)
                                              : joinDuel(options.joinAddress, NetSetupMenu::defaultPlayerName, now);
    if (!duel) {
        std::cout << "Could not join the duel at " << platform::printable(options.joinAddress) << std::endl;
        return 1;
    }
    if (options.autopilot)
        duelGameOf(duel.get())->autopilot.emplace(*options.autopilot, platform::Clock::randomSeed());
    LiveInput input;
    Runner(input, look, afterFirstFrame, afterEachFrame).run(std::move(duel));
    return 0;
}
#endif

// --practice and --bot-duel: the duel asked for, as a recording keeps it, its
// pilots seeded as the game's generator is.
Replay commandLineDuel(const CommandLine& options)
{
    Replay replay;
    replay.kind = Replay::Kind::LocalDuel;
    replay.seed = options.seed.value_or(platform::Clock::randomSeed());
    replay.duel.fragLimit = options.fragLimit.value_or(DuelGame::defaultFragLimit);
    replay.duel.pilotSeed = replay.seed;
    if (options.practice) {
        replay.duel.host = ReplayFlier{ReplayFlier::Who::Keys, ComputerPilot::Skill::Easy,
                                       NetSetupMenu::defaultPlayerName};
        replay.duel.joiner = computerFlier(*options.practice);
    } else if (options.twoPlayers) {
        replay.duel.host = ReplayFlier{ReplayFlier::Who::Keys, ComputerPilot::Skill::Easy,
                                       NetSetupMenu::defaultPlayerName};
        replay.duel.joiner = ReplayFlier{ReplayFlier::Who::SecondKeys, ComputerPilot::Skill::Easy,
                                         NetSetupMenu::secondPlayerName};
    } else {
        replay.duel.host = computerFlier(options.botDuel->first);
        replay.duel.joiner = computerFlier(options.botDuel->second);
    }
    return replay;
}

// --practice and --bot-duel on screen, recorded into `file` unless it is empty.
int playDuel(const view::Look& look, const CommandLine& options, const std::string& file,
             const std::function<void()>& afterFirstFrame, const std::function<void()>& afterEachFrame)
{
    Replay replay = commandLineDuel(options);
    replay.startTime = platform::Clock::now();
    gameRandom::seed(replay.seed);
    const std::unique_ptr<LocalDuel> duel = makeLocalDuel(replay.duel, replay.startTime);
    if (file.empty()) {
        LiveInput input;
        Runner(input, look, afterFirstFrame, afterEachFrame).run(std::make_unique<StandaloneDuel>(*duel));
        return 0;
    }
    ReplayRecorder recorder(replay);
    Runner(recorder, look, afterFirstFrame).run(std::make_unique<StandaloneDuel>(*duel));
    return saveRecording(replay, file);
}

// --headless: a recording replayed, or a computer duel played (and recorded
// into `file` unless it is empty), as fast as it runs; the one result line,
// and success.
int runHeadless(const CommandLine& options, const Replay* replay, const std::string& file)
{
    if (replay) {
        std::cout << runReplayHeadless(*replay).line() << std::endl;
        return 0;
    }
    Replay recording = commandLineDuel(options);
    recording.startTime = 0; // as a computer duel plays it
    const auto [first, second] = *options.botDuel;
    std::function<void(const Frame&)> keep;
    if (!file.empty())
        keep = [&recording](const Frame& frame) {
            recording.frames.push_back({frame.elapsedMs, frame.controls, frame.focused});
        };
    const ComputerDuelResult result = playComputerDuel(first, second, recording.seed, recording.duel.fragLimit,
                                                       computerDuelLongestSeconds, keep);
    std::cout << result.line() << std::endl;
    return file.empty() ? 0 : saveRecording(recording, file);
}

// Whether the first screen is the main menu, in the order play() picks it.
bool opensOnMenu(const CommandLine& options, const Replay* replay)
{
    if (options.benchmarkFrames > 0)
        return options.benchmarkScene != CommandLine::BenchmarkScene::Busy;
    return !options.headless && !options.startsDuel() && !options.startsNetworkDuel() && options.recordFile.empty() &&
           !replay;
}

// The resources every start needs, read and decoded: the description, every
// file checked, the font's glyphs, and the atlas sheets of the first screen
// (the backdrop's always, the menu's when it comes first). None of it needs
// the window or OpenGL: the pictures are only decoded, and the drawing layer
// uploads them when they are first drawn.
std::unique_ptr<platform::ResourceManager> loadStartingResources(const std::string& descriptionPath, bool menuFirst)
{
    auto resources = std::make_unique<platform::ResourceManager>(descriptionPath);
    resources->checkFiles();
    resources->font(gameFontName);
    resources->decodeAtlas(atlases::backdrop);
    if (menuFirst)
        resources->decodeAtlas(atlases::menu);
    return resources;
}

// The menu's pictures are looked up as it opens, once: the menus it opens
// are given the same.
std::unique_ptr<Mode> mainMenu(const CommandLine& options, platform::ResourceManager& resources)
{
    auto menu = std::make_unique<MainMenu>(platform::Clock::now(), MenuPictures::load(resources));
    menu->attractMode = options.attractMode;
    return menu;
}

// What --record and --replay name is checked before any window opens: a
// recording that could not be saved is refused before the game is played.
std::optional<Replay> checkFiles(const CommandLine& options)
{
    if (!options.recordFile.empty()) {
        platform::OutputFile probe(options.recordFile); // never closed, so only its temporary file was made
    }
    if (!options.replayFile.empty())
        return Replay::read(options.replayFile);
    return std::nullopt;
}

} // namespace

GameApplication::~GameApplication() = default;

std::string GameApplication::resourceDescriptionPath(const std::string& dataFolder)
{
    const std::string name = "resource.dat";
    if (!dataFolder.empty())
        return dataFolder + "/" + name;
    if (platform::fileExists(name))
        return name;
    std::string beside = platform::executableFolder() + "data/" + name;
    if (platform::fileExists(beside))
        return beside;
    // Installed: <prefix>/bin/korvane reads <prefix>/share/korvane.
    std::string installed = platform::installedDataFolder() + name;
    if (platform::fileExists(installed))
        return installed;
    return name;
}

void GameApplication::setFixedGlState()
{
    render::setUp();
    render::setViewport(platform::Display::viewport());
}

int GameApplication::main(int argc, char** argv)
{
    const std::string program = platform::printable(argc > 0 ? argv[0] : "korvane");
    // Running out of memory is a fatal error like any other: one line and 1.
    try {
        return run(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const std::bad_alloc&) {
        reportFatal("out of memory");
        return 1;
    }
}

int GameApplication::run(const std::string& program, const std::vector<std::string>& arguments)
{
    CommandLine options = CommandLine::parse(arguments);
    switch (options.action) {
    case CommandLine::Action::ShowHelp:
        std::cout << CommandLine::usage(program);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::cout << title() << " " << KORVANE_VERSION << std::endl;
        return 0;
    case CommandLine::Action::Fail:
        std::cerr << program << ": " << platform::printable(options.error) << std::endl;
        return 2;
    case CommandLine::Action::Play:
        break;
    }
#ifdef __EMSCRIPTEN__
    // The page never gets back to what follows the game, where the file
    // would be written.
    if (!options.recordFile.empty()) {
        std::cerr << program << ": --record is not offered in the browser" << std::endl;
        return 2;
    }
#endif
    std::optional<Replay> replay;
    try {
        replay = checkFiles(options);
    } catch (const platform::Error& error) {
        std::cerr << program << ": " << platform::printable(error.what()) << std::endl;
        return 1;
    }
    return play(options, replay ? &*replay : nullptr);
}

int GameApplication::play(const CommandLine& options, const Replay* replay)
{
    platform::Console console("Korvane Console", 80, 25);
    int status = 0;
    try {
        std::string dataFolder = options.dataFolder;
        // Named from the starting folder, like --data.
        const std::string recordFile = options.recordFile.empty()
                                           ? ""
                                           : std::filesystem::absolute(options.recordFile).string();
        if (options.userFolder || platform::runsInstalled())
            enterUserFolder(dataFolder);
        removeStaleHighScoreTemporaries();
        SettingsFile::removeStaleTemporaries(SettingsFile::defaultPath());
        platform::Modules modules;
        modules.init(options.headless);
        // Decoding the pictures and the font is as slow as opening the window
        // and its context, and needs neither: it is done beside them.
        platform::keepLargeBlocksApart();
        std::unique_ptr<platform::ResourceManager> resources;
        platform::BackgroundJob loading([&resources, descriptionPath = resourceDescriptionPath(dataFolder),
                                         menuFirst = opensOnMenu(options, replay)] {
            resources = loadStartingResources(descriptionPath, menuFirst);
        });
        SettingsKeeper settings(SettingsFile::defaultPath(), options, windowMarkerFound());
        const Settings& chosen = playerSettings::current();
        platform::Display::setVideoMode(platform::Display::logicalWidth, platform::Display::logicalHeight,
                                        chosen.fullscreen, title());
        platform::Display::setVsync(chosen.vsync);
        gameRandom::seed(platform::Clock::randomSeed());
        // What failed there fails here, as if it had been done here.
        loading.wait();
        resources_ = std::move(resources);
        const platform::Font& font = *resources_->font(gameFontName);
        // The sounds lie beside resource.dat, in sounds/. Opening the device
        // and loading them is slow (and slower still without a device), so
        // it waits until the first frame is on screen.
        const std::filesystem::path dataPath = std::filesystem::path(resources_->descriptionPath()).parent_path();
        const std::string soundFolder = (dataPath / "sounds").string();
        settings.setSoundFolder(soundFolder);
        const std::function<void()> openAudio = [&settings] { settings.openSound(); };
        setFixedGlState();
        // Looked up once, before the first frame; every screen draws with these.
        view::WorldPictures pictures;
        pictures.load(*resources_);
        const view::Look look{font, pictures};

        if (options.benchmarkFrames > 0 && options.benchmarkScene == CommandLine::BenchmarkScene::Busy) {
            drawBusyFrames(look, options.benchmarkFrames, openAudio);
        } else if (options.benchmarkFrames > 0) {
            drawMenuFrames(*resources_, look, options.benchmarkFrames, options.benchmarkScene.has_value(), options.seed,
                           openAudio);
        } else if (options.headless) {
            status = runHeadless(options, replay, recordFile);
        } else if (options.startsDuel()) {
            status = playDuel(look, options, recordFile, openAudio, [&settings] { settings.carryOut(); });
        } else if (options.startsNetworkDuel()) {
#ifdef __EMSCRIPTEN__
            // A page cannot open TCP connections.
            std::cout << "The network duel is not offered in the browser" << std::endl;
            status = 2;
#else
            status = playNetworkDuel(look, options, recordFile, openAudio, [&settings] { settings.carryOut(); });
#endif
        } else if (!recordFile.empty()) {
            status = recordGame(look, recordFile, openAudio);
        } else if (replay) {
            showReplay(look, *replay, openAudio);
        } else {
            LiveInput input;
            Runner(input, look, openAudio, [&settings] { settings.carryOut(); }).run(mainMenu(options, *resources_));
        }
        // Everything the player keeps is written by now.
        modules.deinitForExit();
    } catch (const platform::NoDisplay& error) {
        // Nothing could be shown, so nothing of the console either: one line for the terminal.
        std::cerr << error.what() << std::endl;
        status = 1;
    } catch (const platform::Error& error) {
        reportFatal(platform::printable(error.what()));
        console.closePrompt();
        // The game did not run (or broke off): a script must not take it for success.
        status = 1;
    } catch (const std::bad_alloc&) {
        reportFatal("out of memory");
        console.closePrompt();
        status = 1;
    }
    return status;
}
