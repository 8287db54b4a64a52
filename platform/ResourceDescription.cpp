/*
 * Turns the text of a resource description into a list of entries, stopping at the first error.
 * Each line loses its comment and outer blanks, and what is left is split at the first '=' into
 * words that must fit the rules of its resource kind. The file name and line number travel along
 * so that fail() can name the place.
 */
#include "platform/ResourceDescription.h"

#include <sstream>

#include "platform/Error.h"

namespace platform {

namespace {

std::string trim(const std::string& text)
{
    // The carriage return is included so that lines ending in CRLF parse like the others.
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

[[noreturn]] void fail(const std::string& fileName, int line, const std::string& what)
{
    throw Error(fileName + ":" + std::to_string(line) + ": " + what);
}

int parseFontSize(const std::string& option, const std::string& fileName, int line)
{
    const std::string prefix = "size=";
    if (option.compare(0, prefix.size(), prefix) != 0)
        fail(fileName, line, "unknown font option '" + option + "' (expected size=<pixels>)");
    std::string digits = option.substr(prefix.size());
    // Allowing at most three digits keeps std::stoi from overflowing: 1000 is refused here, 201 by
    // the range test below.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        fail(fileName, line, "font size must be a whole number of pixels, not '" + digits + "'");
    int size = std::stoi(digits);
    if (size < 4 || size > 200)
        fail(fileName, line, "font size " + digits + " is outside 4..200");
    return size;
}

ResourceEntry parseLine(const std::string& text, const std::string& fileName, int line)
{
    // Only the first '=' splits the line, so in "font title = a.ttf size=24" the second stays in
    // the option that parseFontSize() reads.
    size_t equals = text.find('=');
    if (equals == std::string::npos)
        fail(fileName, line, "expected '<kind> <name> = <file>'");
    std::vector<std::string> left = words(text.substr(0, equals));
    // Words end at blanks, so a path containing a space falls apart into two words and the line is
    // refused.
    std::vector<std::string> right = words(text.substr(equals + 1));
    if (left.size() != 2)
        fail(fileName, line, "expected a kind and a name before '='");
    if (right.empty())
        fail(fileName, line, "expected a file name after '='");

    ResourceEntry entry;
    entry.name = left[1];
    entry.path = right[0];
    entry.line = line;
    if (left[0] == "texture") {
        entry.kind = ResourceEntry::Kind::Texture;
        if (right.size() != 1)
            fail(fileName, line, "unexpected text after the texture's file name");
    } else if (left[0] == "atlas") {
        entry.kind = ResourceEntry::Kind::Atlas;
        if (right.size() != 1)
            fail(fileName, line, "unexpected text after the atlas table's file name");
    } else if (left[0] == "font") {
        entry.kind = ResourceEntry::Kind::Font;
        if (right.size() != 2)
            fail(fileName, line, "a font needs its file name and size=<pixels>");
        entry.size = parseFontSize(right[1], fileName, line);
    } else {
        fail(fileName, line, "unknown resource kind '" + left[0] + "' (expected texture, font or atlas)");
    }
    return entry;
}

} // namespace

std::vector<ResourceEntry> parseResourceDescription(const std::string& text, const std::string& fileName)
{
    std::vector<ResourceEntry> entries;
    std::istringstream stream(text);
    int lineNumber = 0;
    for (std::string line; std::getline(stream, line);) {
        ++lineNumber;
        // Without a '#', find() returns npos and substr() keeps the whole line.
        std::string content = trim(line.substr(0, line.find('#')));
        if (content.empty())
            continue;
        ResourceEntry entry = parseLine(content, fileName, lineNumber);
        // Names are unique across kinds, so a font may not reuse a texture's name. ResourceManager
        // depends on this, as it keys its entries by name alone.
        for (const ResourceEntry& earlier : entries)
            if (earlier.name == entry.name)
                fail(fileName, lineNumber,
                     "resource '" + entry.name + "' was already defined on line " + std::to_string(earlier.line));
        entries.push_back(entry);
    }
    return entries;
}

} // namespace platform
