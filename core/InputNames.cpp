/*
 * Turns keys and pad buttons into names and back. Each reverse lookup runs through the forward
 * names and compares them in lower case, so both directions share one set of spellings. Nothing
 * here keeps state between calls.
 */
#include "core/InputNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

using platform::Key;
using platform::PadButton;

namespace inputNames {

namespace {

// In the order of PadButton.
constexpr std::array<const char*, static_cast<size_t>(PadButton::COUNT)> padButtonNames = {
    "A",          "B",          "X",           "Back", "Start",         "D-pad up",
    "D-pad down", "D-pad left", "D-pad right", "Y",    "Left shoulder", "Right shoulder",
};

std::string lowered(std::string text)
{
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Needs the letters, and likewise the digits, to be consecutive in Key: Key::C is 2 past Key::A,
// and 'A' + 2 gives "C".
int offset(Key key, Key first) { return static_cast<int>(key) - static_cast<int>(first); }

} // namespace

std::string of(Key key)
{
    if (key >= Key::A && key <= Key::Z)
        return std::string(1, static_cast<char>('A' + offset(key, Key::A)));
    if (key >= Key::Num0 && key <= Key::Num9)
        return std::string(1, static_cast<char>('0' + offset(key, Key::Num0)));
    switch (key) {
    case Key::Escape:
        return "Escape";
    case Key::Enter:
        return "Enter";
    case Key::Backspace:
        return "Backspace";
    case Key::Space:
        return "Space";
    case Key::Tab:
        return "Tab";
    case Key::Up:
        return "Up";
    case Key::Down:
        return "Down";
    case Key::Left:
        return "Left";
    case Key::Right:
        return "Right";
    case Key::Period:
        return "Period";
    default:
        return "";
    }
}

std::string of(PadButton button)
{
    // PadButton::COUNT, which a failed lookup returns, falls just past the table and gives an
    // empty name.
    const size_t index = static_cast<size_t>(button);
    return index < padButtonNames.size() ? padButtonNames[index] : "";
}

Key keyNamed(const std::string& name)
{
    const std::string wanted = lowered(name);
    // Value 0 is skipped; a name added to of() is found here without a second table.
    for (size_t k = 1; k < static_cast<size_t>(Key::COUNT); ++k)
        if (lowered(of(static_cast<Key>(k))) == wanted)
            return static_cast<Key>(k);
    return Key::Unknown;
}

PadButton padButtonNamed(const std::string& name)
{
    const std::string wanted = lowered(name);
    // The index is the button's value, so the table must keep PadButton's order.
    for (size_t b = 0; b < padButtonNames.size(); ++b)
        if (lowered(padButtonNames[b]) == wanted)
            return static_cast<PadButton>(b);
    return PadButton::COUNT;
}

} // namespace inputNames
