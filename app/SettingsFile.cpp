/*
 * Turns the player's settings file into a Contents and back, giving up as little as possible when
 * the text is wrong. load() reads the bytes, parse() gets a TOML tree out of them through
 * parseForgiving, and readTable hands each known top-level entry to the reader for its kind.
 * Contents starts at the defaults and a reader changes a value just when the given one is valid,
 * so a bad value costs its own setting and adds a complaint to contents.problems. One Complaints
 * object serves the whole parse, so its count runs on from parsing into reading. save() goes the
 * other way through format().
 */
#include "app/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <toml++/toml.h>
#include <utility>

#include "core/InputNames.h"
#include "platform/Error.h"
#include "platform/File.h"

using platform::Key;
using platform::PadButton;

namespace {

const char* const displayWindow = "window";
const char* const displayFullscreen = "fullscreen";
const char* const focusPauseKey = "pause_on_focus_loss";
const char* const keysTable = "keys";
const char* const padTable = "pad";

// Collects the complaints about one file, each naming the file and the
// line; past maxProblems lines they are only counted, so that a file of
// nonsense cannot fill the console.
class Complaints {
public:
    Complaints(const std::string& name, std::vector<std::string>& lines) : name_(name), lines_(lines) {}

    void about(uint32_t line, const std::string& what)
    {
        // The count rises before the test: complaint number maxProblems is still written, the next
        // one writes a single closing note, and later ones only raise the count.
        if (++count_ <= SettingsFile::maxProblems)
            lines_.push_back(name_ + " line " + std::to_string(line) + ": " + what);
        else if (count_ == SettingsFile::maxProblems + 1)
            aboutFile("more wrong lines than these; they fall back to the defaults too");
    }
    void aboutFile(const std::string& what) { lines_.push_back(name_ + ": " + what); }
    size_t count() const { return count_; }

private:
    const std::string& name_;
    std::vector<std::string>& lines_;
    size_t count_ = 0;
};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool isPlainAscii(const std::string& line)
{
    // Where char is signed, a byte such as 0xC3 is negative and would pass as below 0x80; the cast
    // prevents that.
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The dotted parts of the key a line names: what comes before its '=', or
// the whole of a [table] line. Dots in a quoted key count too; no setting
// has one.
size_t keyParts(const std::string& line)
{
    // Without an '=' find() gives npos and substr() takes the whole line. For a.b.c = 1.5 the key
    // holds two dots, so three parts; the dot in the value is not counted.
    const std::string key = line.substr(0, line.find('='));
    return static_cast<size_t>(std::count(key.begin(), key.end(), '.')) + 1;
}

// The file as TOML, with every line that keeps it from being TOML left out
// (and complained about), one at a time, as the parser finds them. Empty
// when even that does not help. Every setting is plain ASCII, and a line that
// is not never reaches the parser: toml++ 3.3 runs into undefined behaviour
// on some non-ASCII characters (U+00C6 where it looks for white space).
std::optional<toml::table> parseForgiving(const std::string& text, const std::string& name, Complaints& complaints)
{
    std::vector<std::string> lines = splitLines(text);
    // Lines left out are blanked and marked here, never removed, so that the line numbers the
    // parser gives stay those of the player's file.
    std::vector<bool> dropped(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool ascii = isPlainAscii(lines[i]);
        if (ascii && keyParts(lines[i]) <= SettingsFile::maxKeyParts)
            continue;
        // At the limit the loop below does not run either, so the text goes unparsed and the
        // defaults stand.
        if (complaints.count() >= SettingsFile::maxProblems)
            break;
        complaints.about(static_cast<uint32_t>(i + 1),
                         ascii ? "a key of more than " + std::to_string(SettingsFile::maxKeyParts) +
                                     " dotted parts; that line is left out"
                               : std::string("not plain ASCII text; that line is left out"));
        lines[i].clear();
        dropped[i] = true;
    }
    while (complaints.count() < SettingsFile::maxProblems) {
        try {
            return toml::parse(joinLines(lines), name);
        } catch (const toml::parse_error& error) {
            const uint32_t line = error.source().begin.line;
            const std::string why(error.description());
            // The range is tested before dropped is indexed, as line is unsigned and line - 1
            // would wrap at 0. Blanking a line a second time changes nothing, so without the last
            // test the same failure would repeat until the limit.
            if (line < 1 || line > lines.size() || dropped[line - 1]) {
                complaints.about(line, why + "; every setting is at its default");
                return std::nullopt;
            }
            complaints.about(line, why + "; that line is left out");
            lines[line - 1].clear();
            dropped[line - 1] = true;
        }
    }
    complaints.aboutFile("too many wrong lines; every setting is at its default");
    return std::nullopt;
}

uint32_t lineOf(const toml::node& node) { return node.source().begin.line; }

void readDisplay(const toml::node& node, SettingsFile::Contents& contents, Complaints& complaints)
{
    // value_exact gives nothing for a value that is not a string, and an empty optional equals
    // neither word, so a wrong type and a wrong word share the complaint and leave displayChosen
    // alone.
    const std::optional<std::string> value = node.value_exact<std::string>();
    if (value == displayWindow || value == displayFullscreen) {
        contents.values.fullscreen = *value == displayFullscreen;
        contents.displayChosen = true;
    } else {
        complaints.about(lineOf(node), "display must be \"window\" or \"fullscreen\"; fullscreen.fix decides");
    }
}

void readSwitch(const std::string& name, const toml::node& node, bool& value, Complaints& complaints)
{
    // No conversion is made: vsync = 1 is refused. The old value is untouched then, so the message
    // can quote what stays in force.
    if (const std::optional<bool> given = node.value_exact<bool>())
        value = *given;
    else
        complaints.about(lineOf(node), name + " must be true or false; it stays " + (value ? "true" : "false"));
}

void readVolume(const std::string& name, const toml::node& node, int& volume, Complaints& complaints)
{
    const std::optional<int64_t> given = node.value_exact<int64_t>();
    // The range is checked in 64 bits before narrowing; 4294967296 cast to a 32-bit int first
    // would become 0 and pass.
    if (given && *given >= 0 && *given <= Settings::maxVolume)
        volume = static_cast<int>(*given);
    else
        complaints.about(lineOf(node), name + " must be a whole number from 0 to " +
                                           std::to_string(Settings::maxVolume) + "; it stays " +
                                           std::to_string(volume));
}

GameAction actionNamed(const std::string& name)
{
    for (size_t a = 0; a < Bindings::actionCount; ++a)
        if (name == Bindings::settingName(static_cast<GameAction>(a)))
            return static_cast<GameAction>(a);
    // COUNT is no action; readBindings takes it as the sign of an unknown name.
    return GameAction::COUNT;
}

// Key and pad bindings alike: each line names an action and what it is
// bound to. They are applied in the order of the file; a key that an
// earlier line took (a button that an earlier line took for the same
// player, since each player has a pad of their own), or one that cannot be
// bound, leaves its action as it was.
template <class Value>
void readBindings(const toml::node& node, const char* what, Value (*named)(const std::string&), Value none,
                  bool perPlayer, Bindings& bindings, Complaints& complaints)
{
    const toml::table* table = node.as_table();
    if (!table) {
        complaints.about(lineOf(node), std::string("[") + what + "] must be a table; its bindings stay");
        return;
    }
    // toml++ keeps a table sorted by key, not in file order, so the lines are gathered here and
    // sorted by line number before any is applied. The pointers lead into the parsed tree, which
    // outlives this call.
    struct Line {
        uint32_t line;
        GameAction action;
        const toml::node* value;
    };
    std::vector<Line> lines;
    for (const auto& [name, value] : *table) {
        const GameAction action = actionNamed(std::string(name.str()));
        if (action == GameAction::COUNT)
            complaints.about(lineOf(value),
                             std::string("unknown action '") + std::string(name.str()) + "' in [" + what + "]");
        else
            lines.push_back({lineOf(value), action, &value});
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.line < b.line; });
    std::set<std::pair<Player, Value>> taken;
    for (const Line& line : lines) {
        // For keys every action counts as the first player's, so two lines cannot share a key
        // whoever they belong to. For pads the owner is part of the entry, so both players may
        // have the same button.
        const Player owner = perPlayer ? Bindings::playerOf(line.action) : Player::First;
        const std::optional<std::string> text = line.value->template value_exact<std::string>();
        const Value value = text ? named(*text) : none;
        const std::string action = Bindings::settingName(line.action);
        // A value that is not a string has become none by now. This test comes before the insert,
        // so a refused value never blocks a later line. insert() then both asks and claims: its
        // second is false when the pair was already there. Defaults are not in taken, just what
        // the file's lines claimed.
        if (value == none || !Bindings::canBind(value))
            complaints.about(line.line, action + " in [" + what + "] is not a key or button it can have; it stays");
        else if (!taken.insert({owner, value}).second)
            complaints.about(line.line, action + " in [" + what + "] names one that an earlier line took; it stays");
        else
            bindings.bind(line.action, value);
    }
}

void readTable(const toml::table& root, SettingsFile::Contents& contents, Complaints& complaints)
{
    Settings& values = contents.values;
    // Settings the file does not name are never visited and keep their defaults. The entries come
    // sorted by name, so complaints about different settings need not follow the order of the
    // file.
    for (const auto& [key, node] : root) {
        const std::string name(key.str());
        if (name == "display")
            readDisplay(node, contents, complaints);
        else if (name == "vsync")
            readSwitch(name, node, values.vsync, complaints);
        else if (name == focusPauseKey)
            readSwitch(name, node, values.pauseOnFocusLoss, complaints);
        else if (name == "sound")
            readSwitch(name, node, values.sound, complaints);
        else if (name == "volume")
            readVolume(name, node, values.volume, complaints);
        else if (name == "music_volume")
            readVolume(name, node, values.musicVolume, complaints);
        else if (name == keysTable)
            readBindings<Key>(node, keysTable, inputNames::keyNamed, Key::Unknown, false, values.bindings, complaints);
        else if (name == padTable)
            readBindings<PadButton>(node, padTable, inputNames::padButtonNamed, PadButton::COUNT, true, values.bindings,
                                    complaints);
        else
            complaints.about(lineOf(node), "unknown setting '" + name + "'");
    }
}

} // namespace

std::string SettingsFile::defaultPath()
{
    // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME, as the XDG rules
    // accept an absolute path only. A value of /cfg gives /cfg/korvane/settings.toml.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        return (std::filesystem::path(configHome) / "korvane" / "settings.toml").string();
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0')
        return "";
    return (std::filesystem::path(home) / ".config" / "korvane" / "settings.toml").string();
}

SettingsFile::Contents SettingsFile::parse(const std::string& text, const std::string& name)
{
    Contents contents;
    Complaints complaints(name, contents.problems);
    // Checked before the text is split or parsed, so an oversized one costs no parsing; a text of
    // exactly maxBytes is still taken.
    if (text.size() > maxBytes) {
        complaints.aboutFile("larger than " + std::to_string(maxBytes / 1024) +
                             " KiB; every setting is at its default");
        return contents;
    }
    if (const std::optional<toml::table> root = parseForgiving(text, name, complaints))
        readTable(*root, contents, complaints);
    return contents;
}

std::string SettingsFile::format(const Settings& values, bool displayChosen)
{
    toml::table keys;
    toml::table pad;
    // Every action is written, changed or not, so a saved file does not depend on what the
    // defaults are when it is read again.
    for (size_t a = 0; a < Bindings::actionCount; ++a) {
        const GameAction action = static_cast<GameAction>(a);
        keys.insert(Bindings::settingName(action), inputNames::of(values.bindings.key(action)));
        pad.insert(Bindings::settingName(action), inputNames::of(values.bindings.padButton(action)));
    }
    toml::table root;
    // Left out when no choice was made, so that the next parse leaves displayChosen unset instead
    // of taking the current mode for a choice.
    if (displayChosen)
        root.insert("display", values.fullscreen ? displayFullscreen : displayWindow);
    root.insert("vsync", values.vsync);
    root.insert(focusPauseKey, values.pauseOnFocusLoss);
    root.insert("sound", values.sound);
    root.insert("volume", values.volume);
    root.insert("music_volume", values.musicVolume);
    root.insert(keysTable, std::move(keys));
    root.insert(padTable, std::move(pad));
    std::ostringstream out;
    out << "# Korvane's settings, as the options screen left them.\n" << root << "\n";
    return out.str();
}

SettingsFile::Contents SettingsFile::load(const std::string& path)
{
    // Only a name that is not there at all is a missing file; a link to
    // nothing, a FIFO or a folder is the player's and is said.
    std::error_code error;
    // error is not looked at: a lookup that fails for another reason, such as a folder that may
    // not be searched, does not give not_found and goes on to readFile.
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
        return Contents{};
    try {
        const std::vector<uint8_t> bytes = platform::readFile(path, maxBytes);
        return parse(std::string(bytes.begin(), bytes.end()), path);
    } catch (const platform::Error& failure) {
        Contents contents;
        // Tells this case from a file that was read but held wrong lines, which fills problems
        // too. The values are those of a fresh Contents.
        contents.unreadable = true;
        contents.problems.push_back(std::string(failure.what()) +
                                    "; every setting is at its default, and the file is left as it is");
        return contents;
    }
}

void SettingsFile::removeStaleTemporaries(const std::string& path)
{
    platform::OutputFile::removeStaleTemporaries(path);
}

void SettingsFile::save(const std::string& path, const Settings& values, bool displayChosen)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so there is no folder to make and error stays clear. A
    // folder that already exists is no error either.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (error)
        throw platform::Error("Could not make the folder " + folder.string() + ": " + error.message());
    // Formatted before the file is opened, so a failure in formatting leaves the old file alone.
    const std::string text = format(values, displayChosen);
    platform::OutputFile file(path);
    file.write(text.data(), text.size());
    file.close();
}
