/*
 * Moves the process into a private directory for the length of a test, where writeFile and
 * readFile handle the score file as raw bytes, without going through the table's own code. The
 * working directory, highScores and highScoreStatus() outlive a single test, so SetUp and TearDown
 * both put them back.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/HighScoreTable.h"

// The high-score file lives in the working directory, so each test runs inside
// a fresh temporary folder and starts and ends with an empty table and no
// problem with its file.
class HighScoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/korvane-highscores.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        std::filesystem::current_path(folder_);
        highScores = HighScoreTable{};
        highScoreStatus() = HighScoreFileStatus{};
    }

    void TearDown() override
    {
        // Leave the folder before deleting it; otherwise the next SetUp would ask for a working
        // directory that no longer exists.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        highScores = HighScoreTable{};
        highScoreStatus() = HighScoreFileStatus{};
    }

    // Replaces any earlier content; the stream closes on return, so a later read sees every byte.
    static void writeFile(const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(highScoreFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // A file that cannot be opened gives an empty vector, just as a zero-byte file does.
    static std::vector<uint8_t> readFile()
    {
        std::ifstream in(highScoreFileName, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    static HighScoreEntry entry(int32_t score, const std::string& name = "", int32_t level = 0,
                                int32_t accuracyRounds = 0)
    {
        HighScoreEntry made;
        made.score = score;
        made.level = level;
        made.accuracyRounds = accuracyRounds;
        made.setName(name);
        return made;
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};
