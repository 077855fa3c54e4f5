/*
 * Gives the description-file tests a scratch folder that lives for one test, helpers that read and
 * write raw bytes in it, and a check that an action fails with an exact message. SetUp makes the
 * folder and TearDown removes it; in between, pathOf, writeFile and entries work relative to it.
 * save puts its text into a control of its own, so the fixture's control member is free for the
 * tests that load or need a text to stay unchanged.
 */
#pragma once

// What the description-file tests of every system share: the messages, a
// fresh folder for each test, and reading and writing its files. Paths are
// std::filesystem::path, the system's own.

#include "DescriptionFile.h"
#include "EditControl.h"
#include "Exceptions.h"
#include "ExpectedTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

using expected::capacityFailure;
using expected::createFailure;
using expected::openFailure;
using expected::writeFailure;

// A path as the messages show it: UTF-8.
inline std::string utf8(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

inline std::string withPath(const std::string& pattern, const fs::path& path)
{
    return expected::withPath(pattern, utf8(path));
}

// Every byte a description can hold, CR and LF only as a pair.
inline std::string allBytes()
{
    std::string bytes;
    for (int byte = 0x01; byte <= 0xFF; ++byte)
        if (byte != '\r' && byte != '\n')
            bytes += static_cast<char>(byte);
    // The 253 single bytes gain the pair after 0x16, the twentieth of them, which makes 255 in
    // all.
    bytes.insert(20, "\r\n");
    return bytes;
}

template <typename Failure>
void expectFailure(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no failure, expected: " << message;
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), message);
    }
}

class DescriptionFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        // create_directory gives false for a name already taken, so a new number is drawn until
        // the folder is really this test's own.
        do
            folder = fs::temp_directory_path() / ("kladdo-files-" + std::to_string(random()));
        while (!fs::create_directory(folder));
    }

    void TearDown() override
    {
        // Tests take rights away, and remove_all needs them back. The folder comes first, as it
        // could not be listed otherwise; a subfolder gets its rights before the iterator steps
        // into it. symlink_status keeps links to folders from being followed.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (fs::is_directory(entry.symlink_status()))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    fs::path pathOf(const fs::path& name) const { return folder / name; }

    fs::path writeFile(const fs::path& name, std::string_view bytes) const
    {
        const fs::path path = pathOf(name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::string readFile(const fs::path& path)
    {
        // A file that cannot be opened reads as "", the same as an empty one.
        std::ifstream stream(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    std::set<std::string> entries(const fs::path& subfolder = ".") const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / subfolder))
            names.insert(utf8(entry.path().filename()));
        return names;
    }

    static void save(const std::string& text, const fs::path& path)
    {
        EditControl control;
        ASSERT_TRUE(control.setText(text));
        saveToFile(control, path);
    }

    fs::path folder;
    EditControl control;
};
