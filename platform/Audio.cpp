#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <unistd.h>
#include <vector>

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/Keyboard.h"

namespace platform {

namespace {

constexpr size_t soundCount = static_cast<size_t>(Sound::COUNT);
constexpr int noChannel = -1;
constexpr int loopChannelCount = 2;
constexpr int oneShotGroup = 1;
// A sound started again this soon after itself (three rocks burst by one
// volley) would only add up to a louder, harsher copy.
constexpr uint32_t restartGapMs = 25;

struct SoundFile {
    const char* name;
    int loopChannel; // the channel of its own for a looping sound
};

// In the order of Sound; tools/soundgen writes these files.
constexpr std::array<SoundFile, soundCount> soundFiles = {{
#define KORVANE_SOUND(enumerator, file) {#file ".wav", noChannel},
#define KORVANE_LOOPING_SOUND(enumerator, file, channel) {#file ".wav", channel},
#include "platform/Manifest.def"
}};

constexpr size_t pieceCount = static_cast<size_t>(Music::COUNT);

// In the order of Music; tools/soundgen writes these too.
constexpr std::array<const char*, pieceCount> musicFiles = {{
    "",
#define KORVANE_MUSIC(enumerator, file) #file ".ogg",
#include "platform/Manifest.def"
}};
// A piece comes in over this long rather than starting at full strength.
constexpr int musicFadeInMs = 300;

bool deviceOpen = false;
bool muted = false;
int volumePercent = Audio::maxVolume; // kept while the device is closed, applied when it opens
std::array<Mix_Chunk*, soundCount> chunks{};
std::array<bool, soundCount> loopWanted{}; // what the game asked for, kept while muted
std::array<std::optional<uint32_t>, soundCount> lastStarted;
int musicPercent = Audio::maxVolume; // like volumePercent, for the music
// What each piece is decoded from as it plays, held while the device is open.
std::array<std::vector<uint8_t>, pieceCount> pieceBytes;
Mix_Music* playing = nullptr;       // the decoder of the piece playing
Music musicWanted = Music::Silence; // what the game asked for, kept while muted

// Made at the first open(), well after the keyboard's handler table, so it is
// also destroyed before that table when the program ends without close().
Connection& muteKey()
{
    static Connection connection;
    return connection;
}

bool isValid(Sound sound) { return static_cast<size_t>(sound) < soundCount; }

bool isValid(Music piece) { return static_cast<size_t>(piece) < pieceCount; }

int mixerVolumeOf(int percent) { return percent * MIX_MAX_VOLUME / Audio::maxVolume; }

int heldToRange(int percent) { return percent < 0 ? 0 : percent > Audio::maxVolume ? Audio::maxVolume : percent; }

Mix_Chunk* chunkOf(Sound sound) { return deviceOpen && isValid(sound) ? chunks[static_cast<size_t>(sound)] : nullptr; }

int loopChannelOf(Sound sound)
{
    return isValid(sound) ? soundFiles[static_cast<size_t>(sound)].loopChannel : noChannel;
}

// The sound libraries under SDL write their own complaints straight to the
// standard error stream, a page of them on a machine without a sound card;
// while the device opens they go nowhere, and the game says what happened in
// one line of its own.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && nowhere >= 0)
            dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            ::close(nowhere);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }

private:
    int saved_ = -1;
};

constexpr int soundRate = 22050;
constexpr int soundChannels = 1;

bool openDevice()
{
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cout << "No audio device, playing without sound: " << SDL_GetError() << std::endl;
        return false;
    }
    // Every sound is written mono at 22,050 Hz (tools/soundgen) and nothing is
    // panned; a device of that kind plays them as they are, where 44,100 Hz or
    // stereo would first convert each one (time after the first frame, and
    // twice the memory each). 512 frames a buffer keeps the delay at the 23 ms
    // of 1024 frames at 44,100 Hz.
    if (Mix_OpenAudio(soundRate, MIX_DEFAULT_FORMAT, soundChannels, 512) != 0) {
        std::cout << "No audio device, playing without sound: " << Mix_GetError() << std::endl;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(Audio::channelCount);
    Mix_Volume(-1, mixerVolumeOf(volumePercent));
    Mix_VolumeMusic(mixerVolumeOf(musicPercent));
    // The loops' channels are never handed out to one-shots.
    Mix_ReserveChannels(loopChannelCount);
    Mix_GroupChannels(loopChannelCount, Audio::channelCount - 1, oneShotGroup);
    return true;
}

uint32_t readUint32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t(bytes[at + i]) << (8 * i);
    return value;
}

// The mixer plays a WAV file that was cut short (a copy broke off, a full
// disk) as whatever samples are left, often none, without a word. The chunks
// of a whole RIFF file end within it; the first one that runs past the end
// says how long the file should have been.
std::string cutShortReason(const std::vector<uint8_t>& bytes)
{
    constexpr size_t riffHeader = 12, chunkHeader = 8;
    if (bytes.size() < riffHeader || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return ""; // not a RIFF file at all: the mixer says what it makes of it
    for (size_t at = riffHeader; at < bytes.size();) {
        if (at + chunkHeader > bytes.size())
            return "cut short inside a chunk header";
        const uint64_t end = at + chunkHeader + uint64_t(readUint32(bytes, at + 4));
        if (end > bytes.size())
            return "cut short: " + std::to_string(bytes.size()) + " of " + std::to_string(end) + " bytes";
        at = size_t(end) + (end & 1); // chunks are padded to an even length
    }
    return "";
}

// Every failure names the file and why, the same way for a file that is
// missing, is no regular file, is cut short or holds no sound the mixer knows.
Mix_Chunk* loadSound(const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = readFile(path, readLimit::sound);
    } catch (const Error& failure) {
        error = failure.what();
        return nullptr;
    }
    if (std::string why = cutShortReason(bytes); !why.empty()) {
        error = "Could not read '" + path + "': " + why;
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!chunk)
        error = "Could not read '" + path + "': " + Mix_GetError();
    return chunk;
}

// Loads what it can; whatever is missing or broken stays silent, reported in one line.
void loadSounds(const std::string& folder)
{
    int failed = 0;
    std::string firstFailure;
    for (size_t i = 0; i < soundCount; ++i) {
        std::string error;
        chunks[i] = loadSound(folder + "/" + soundFiles[i].name, error);
        if (!chunks[i] && failed++ == 0)
            firstFailure = error;
    }
    if (failed > 0)
        std::cout << "Playing without " << failed << " of " << soundCount << " sounds (" << printable(firstFailure)
                  << ")" << std::endl;
}

Mix_Music* openDecoder(const std::vector<uint8_t>& bytes)
{
    return bytes.empty() ? nullptr : Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
}

// The music is decoded from memory as it plays, its file read through the
// same checks as every other (a bounded regular file: a FIFO would hang the
// mixer). A piece that cannot be read is silence; the effects' line on the
// console is the only one. Each piece's decoder is tried once here, so that
// one the mixer cannot play is known from the start; only the playing piece
// keeps one open, since each holds buffers of its own.
void loadMusic(const std::string& folder)
{
    for (size_t i = 1; i < pieceCount; ++i) {
        try {
            pieceBytes[i] = readFile(folder + "/" + musicFiles[i], readLimit::music);
        } catch (const Error&) {
            continue;
        }
        if (Mix_Music* trial = openDecoder(pieceBytes[i]))
            Mix_FreeMusic(trial);
        else
            pieceBytes[i] = {};
    }
}

void closeDecoder()
{
    Mix_FreeMusic(playing);
    playing = nullptr;
}

// Starts the piece asked for afresh, or stops the music, as the mute allows.
void applyMusic()
{
    if (!deviceOpen)
        return;
    Mix_HaltMusic();
    closeDecoder();
    if (muted)
        return;
    playing = openDecoder(pieceBytes[static_cast<size_t>(musicWanted)]);
    if (playing)
        Mix_FadeInMusic(playing, -1, musicFadeInMs);
}

// Brings a loop's channel in line with what the game asked for and the mute.
void applyLoop(Sound sound)
{
    Mix_Chunk* chunk = chunkOf(sound);
    const int channel = loopChannelOf(sound);
    if (!chunk || channel == noChannel)
        return;
    if (loopWanted[static_cast<size_t>(sound)] && !muted)
        Mix_FadeInChannel(channel, chunk, -1, 20);
    else if (Mix_FadeOutChannel(channel, 60) == 0)
        Mix_HaltChannel(channel); // still fading in from silence: nothing to fade
}

// M mutes, but not while a name or an address is typed: there it is a letter.
void onKeyPress(Key key, int character)
{
    if (key == Key::M && character == -1 && !SDL_IsTextInputActive())
        Audio::toggleMute();
}

} // namespace

void Audio::open(const std::string& soundFolder, bool enabled)
{
    close();
    if (!enabled || !openDevice())
        return;
    deviceOpen = true;
    loadSounds(soundFolder);
    loadMusic(soundFolder);
    muteKey() = Keyboard::onKeyPress(onKeyPress);
}

// What close() and stopForExit() both do: nothing is asked for, nothing sounds.
void Audio::stopForExit()
{
    muteKey().disconnect();
    loopWanted.fill(false);
    lastStarted.fill(std::nullopt);
    muted = false;
    musicWanted = Music::Silence;
    if (!deviceOpen)
        return;
    // Both wait for the mixer's callback to be done: from here on it touches
    // no sound and no piece, which may be destroyed while the device runs on.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
}

void Audio::close()
{
    stopForExit();
    if (!deviceOpen)
        return;
    closeDecoder();
    for (std::vector<uint8_t>& bytes : pieceBytes)
        bytes = {};
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

bool Audio::play(Sound sound)
{
    Mix_Chunk* chunk = chunkOf(sound);
    if (!chunk || muted)
        return false;
    const uint32_t now = SDL_GetTicks();
    std::optional<uint32_t>& started = lastStarted[static_cast<size_t>(sound)];
    if (started && now - *started < restartGapMs)
        return true;
    int channel = Mix_GroupAvailable(oneShotGroup);
    if (channel == noChannel)
        channel = Mix_GroupOldest(oneShotGroup);
    if (channel == noChannel || Mix_PlayChannel(channel, chunk, 0) == noChannel)
        return false;
    started = now;
    return true;
}

void Audio::loop(Sound sound, bool on)
{
    if (loopChannelOf(sound) == noChannel || loopWanted[static_cast<size_t>(sound)] == on)
        return;
    loopWanted[static_cast<size_t>(sound)] = on;
    applyLoop(sound);
}

void Audio::stopLoops()
{
    for (size_t i = 0; i < soundCount; ++i)
        loop(static_cast<Sound>(i), false);
}

void Audio::toggleMute()
{
    muted = !muted;
    if (muted) {
        if (deviceOpen) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        return;
    }
    applyMusic();
    for (size_t i = 0; i < soundCount; ++i)
        if (loopWanted[i])
            applyLoop(static_cast<Sound>(i));
}

void Audio::setVolume(int percent)
{
    volumePercent = heldToRange(percent);
    if (deviceOpen)
        Mix_Volume(-1, mixerVolumeOf(volumePercent));
}

int Audio::volume() { return volumePercent; }

int Audio::channelVolume(int channel) { return deviceOpen ? Mix_Volume(channel, -1) : 0; }

void Audio::playMusic(Music piece)
{
    if (!isValid(piece) || piece == musicWanted)
        return;
    musicWanted = piece;
    applyMusic();
}

Music Audio::music()
{
    const bool sounding = deviceOpen && !muted && playing && Mix_PlayingMusic() != 0;
    return sounding ? musicWanted : Music::Silence;
}

void Audio::setMusicVolume(int percent)
{
    musicPercent = heldToRange(percent);
    if (deviceOpen)
        Mix_VolumeMusic(mixerVolumeOf(musicPercent));
}

int Audio::musicVolume() { return musicPercent; }

int Audio::mixerMusicVolume() { return deviceOpen ? Mix_VolumeMusic(-1) : 0; }

bool Audio::isOpen() { return deviceOpen; }

bool Audio::isMuted() { return muted; }

bool Audio::isLooping(Sound sound)
{
    const int channel = loopChannelOf(sound);
    return deviceOpen && channel != noChannel && Mix_Playing(channel) != 0 &&
           Mix_FadingChannel(channel) != MIX_FADING_OUT;
}

int Audio::loadedCount()
{
    int count = 0;
    for (Mix_Chunk* chunk : chunks)
        count += chunk != nullptr ? 1 : 0;
    return count;
}

int Audio::loadedMusicCount()
{
    int count = 0;
    for (const std::vector<uint8_t>& bytes : pieceBytes)
        count += bytes.empty() ? 0 : 1;
    return count;
}

const char* Audio::fileName(Music piece) { return isValid(piece) ? musicFiles[static_cast<size_t>(piece)] : ""; }

const char* Audio::fileName(Sound sound) { return isValid(sound) ? soundFiles[static_cast<size_t>(sound)].name : ""; }

} // namespace platform
