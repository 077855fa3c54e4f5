// A save killed just before any one of its system calls leaves the complete
// old or the complete new content under the name, or, where the file is
// written in place, the complete old content in the copy beside it. The calls
// are the real ones, counted from outside with ptrace.

#include "DescriptionFileFixture.h"
#include "TracedSave.h"

#include <algorithm>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Way {
    newFile,  // nothing there yet
    replaced,  // a fresh file renamed over the old one
    secondName,  // the file has another hard link: written in place, with a copy
    lockedFolder,  // the folder takes no new names: written in place, the old content only in memory
    stickyFolder,  // the folder's owner's file in its sticky folder may not be renamed over: in place, with a copy
};

std::string repeated(std::string_view piece, std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += piece;
    text.resize(size);
    return text;
}

std::optional<std::string> contentOf(const fs::path& path)
{
    if (!fs::exists(fs::symlink_status(path)))
        return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

bool holdsCopy(const std::string& entry)
{
    return entry.find(".kladdo-alt") != std::string::npos;
}

// Between a write to the file and the truncation after it, a file written in
// place without a copy is neither, as no other name holds either content.
bool inOverwrite(const std::vector<long>& made)
{
    const auto write = std::find_if(made.begin(), made.end(), tracedsave::isWrite);
    return write != made.end() && std::find(write, made.end(), SYS_ftruncate) == made.end();
}

// Whether the file system makes unnamed files; where it does not, a
// temporary file has its name from the start.
bool makesUnnamedFiles(const fs::path& folder)
{
    const int file = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    return file >= 0 && ::close(file) == 0;
}

// Whether the first made calls of a save's calls left a temporary file
// named but not yet renamed: the last link among them is one the save
// renames later (the copy beside a file written in place is linked too,
// and never renamed).
bool betweenLinkAndRename(const std::vector<long>& calls, std::size_t made)
{
    const auto end = calls.begin() + static_cast<std::ptrdiff_t>(made);
    const auto link = std::find_if(std::make_reverse_iterator(end), calls.rend(), tracedsave::isLink);
    if (link == calls.rend())
        return false;
    const auto rename = std::find_if(link.base(), calls.end(), tracedsave::isRename);
    return rename != calls.end() && rename >= end;
}

}  // namespace

TEST_F(DescriptionFileTest, aSaveKilledBeforeAnyOfItsCallsLosesNeitherContent)
{
    if (!tracedsave::canTrace())
        GTEST_SKIP() << "this system does not let a process trace its children";
    const bool root = ::geteuid() == 0;
    // Root may write any folder; a folder that refuses new names needs an ordinary user.
    const tracedsave::User ordinary{40001, 40001, {}};
    const std::string old = repeated("alter Inhalt\r\n", 6000);
    const std::string longer = repeated("NEU! ", 9000);
    const std::string shorter = repeated("kurz ", 3000);
    const struct {
        const char* name;
        Way way;
        const std::string& text;
    } cases[] = {
        {"a new file", Way::newFile, longer},
        {"a file replaced, longer", Way::replaced, longer},
        {"a file replaced, shorter", Way::replaced, shorter},
        {"a file with a second name, longer", Way::secondName, longer},
        {"a file with a second name, shorter", Way::secondName, shorter},
        {"a file in a folder that takes no new names, longer", Way::lockedFolder, longer},
        {"a file in a folder that takes no new names, shorter", Way::lockedFolder, shorter},
        {"the folder owner's file in a sticky folder, shorter", Way::stickyFolder, shorter},
    };
    // The ordinary user must reach the folder whatever the umask.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const fs::path place = pathOf("ordner");
    const fs::path path = place / "FILE_ID.DIZ";
    const fs::path secondName = place / "zweiter.diz";
    const bool unnamed = makesUnnamedFiles(folder);
    if (!unnamed)
        std::cout << "The file system makes no unnamed files: a temporary file may be left at any point.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.way == Way::stickyFolder && !root) {
            std::cout << c.name << ": left out, needs root to play the folder's owner\n";
            continue;
        }
        tracedsave::Options options;
        if ((c.way == Way::lockedFolder && root) || c.way == Way::stickyFolder)
            options.user = ordinary;
        const auto prepare = [&] {
            if (fs::exists(place))
                fs::permissions(place, fs::perms::owner_all);
            fs::remove_all(place);
            fs::create_directory(place);
            if (c.way != Way::newFile)
                writeFile("ordner/FILE_ID.DIZ", old);
            if (c.way == Way::secondName)
                fs::create_hard_link(path, secondName);
            if (c.way == Way::stickyFolder) {
                fs::permissions(place, fs::perms::all | fs::perms::sticky_bit);
                fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                          | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
            } else if (options.user) {
                ASSERT_EQ(::chown(place.c_str(), ordinary.uid, ordinary.gid), 0);
                ASSERT_EQ(::chown(path.c_str(), ordinary.uid, ordinary.gid), 0);
            }
            if (c.way == Way::lockedFolder)
                fs::permissions(place, fs::perms::owner_read | fs::perms::owner_exec);
        };

        prepare();
        const tracedsave::Result whole = tracedsave::save(c.text, path, options);
        ASSERT_EQ(whole.outcome, "ok");
        ASSERT_TRUE(contentOf(path) == c.text);
        std::string names;
        for (const long call : whole.calls)
            names += " " + tracedsave::callName(call);
        std::cout << c.name << ": " << whole.calls.size() << " calls:" << names << "\n";

        for (std::size_t kill = 1; kill <= whole.calls.size(); ++kill) {
            prepare();
            options.killBefore = kill;
            const tracedsave::Result killed = tracedsave::save(c.text, path, options);
            ASSERT_TRUE(killed.killed) << killed.outcome;
            const std::vector<long> made(killed.calls.begin(), killed.calls.end() - 1);
            const std::string before = "killed before call " + std::to_string(kill) + " ("
                                       + tracedsave::callName(killed.calls.back()) + ")";

            const std::optional<std::string> content = contentOf(path);
            const bool complete = content == c.text
                                  || content == (c.way == Way::newFile ? std::nullopt : std::optional(old));
            bool copyIsOld = false;
            for (const std::string& entry : entries("ordner")) {
                const fs::path at = place / entry;
                if (at == path || at == secondName)
                    continue;
                if (holdsCopy(entry)) {
                    // Its name says it is the old content: it must be all of it.
                    const std::optional<std::string> copy = contentOf(at);
                    copyIsOld = copyIsOld || copy == old;
                    EXPECT_TRUE(copy == old) << before << ": " << entry << " holds " << (copy ? copy->size() : 0)
                                             << " bytes, not the old content";
                } else {
                    EXPECT_TRUE(!unnamed || betweenLinkAndRename(whole.calls, made.size()))
                        << before << ": " << entry << " left behind";
                }
            }
            if (c.way == Way::secondName) {
                EXPECT_TRUE(contentOf(secondName) == content) << before;
            }
            if (!complete) {
                const bool expected = c.way == Way::lockedFolder ? inOverwrite(made) : copyIsOld;
                EXPECT_TRUE(expected) << before << ": the file holds " << (content ? content->size() : 0)
                                      << " bytes, neither content"
                                      << (c.way == Way::lockedFolder ? "" : ", and no copy holds the old one");
            }
        }
    }
    fs::permissions(place, fs::perms::owner_all);
}
