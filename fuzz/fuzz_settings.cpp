// Feeds any file contents to the settings reader. Whatever it reads must be
// settings the game can use (a volume in range, every action bound to a key
// and a button of its own that it may have), each complaint names the file,
// and what it read must write out and read back the same, without complaint.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "app/SettingsFile.h"
#include "fuzz/FuzzCheck.h"

namespace {

void checkUsable(const Settings& settings)
{
    FUZZ_CHECK(settings.volume >= 0 && settings.volume <= Settings::maxVolume);
    std::set<platform::Key> keys;
    std::set<std::pair<Player, platform::PadButton>> buttons; // each player's on their own pad
    for (size_t a = 0; a < Bindings::actionCount; ++a) {
        const GameAction action = static_cast<GameAction>(a);
        FUZZ_CHECK(Bindings::canBind(settings.bindings.key(action)));
        FUZZ_CHECK(Bindings::canBind(settings.bindings.padButton(action)));
        keys.insert(settings.bindings.key(action));
        buttons.insert({Bindings::playerOf(action), settings.bindings.padButton(action)});
    }
    FUZZ_CHECK(keys.size() == Bindings::actionCount && buttons.size() == Bindings::actionCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SettingsFile::Contents read = SettingsFile::parse(text, "settings.toml");
    checkUsable(read.values);
    FUZZ_CHECK(read.problems.size() <= SettingsFile::maxProblems + 2);
    for (const std::string& problem : read.problems)
        FUZZ_CHECK(problem.rfind("settings.toml", 0) == 0);

    const SettingsFile::Contents again = SettingsFile::parse(SettingsFile::format(read.values, read.displayChosen),
                                                             "settings.toml");
    FUZZ_CHECK(again.problems.empty());
    FUZZ_CHECK(again.values == read.values);
    FUZZ_CHECK(again.displayChosen == read.displayChosen);
    return 0;
}
