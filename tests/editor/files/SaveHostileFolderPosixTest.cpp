// Saves into folders another local user may write, with that user at work
// through setpriv: the save must not be led into another file, must not
// write into a file planted for it, and must not report success for a file it
// did not write. Both users are numeric ids without entries in the user
// database, so these tests need root.

#include "DescriptionFileFixture.h"
#include "TracedSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const tracedsave::User victim{40001, 40001, {40100}};
const gid_t sharedGroup = 40100;
// A member of the shared group, by its primary group.
const tracedsave::User other{40002, sharedGroup, {}};

std::vector<std::string> asUser(const tracedsave::User& user, std::vector<std::string> command)
{
    std::vector<std::string> line{"setpriv", "--reuid=" + std::to_string(user.uid),
                                  "--regid=" + std::to_string(user.gid), "--clear-groups", "--"};
    line.insert(line.end(), command.begin(), command.end());
    return line;
}

// Starts command; its output comes through output when asked for.
pid_t start(const std::vector<std::string>& command, int* output = nullptr)
{
    int channel[2] = {-1, -1};
    if (output && ::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        if (output) {
            ::dup2(channel[1], STDOUT_FILENO);
            ::close(channel[0]);
            ::close(channel[1]);
        }
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
    if (output) {
        ::close(channel[1]);
        *output = channel[0];
    }
    return child;
}

// Runs a shell command line as user; whether it succeeded.
bool shellAs(const tracedsave::User& user, const std::string& line)
{
    const pid_t child = start(asUser(user, {"sh", "-ec", line}));
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class HostileFolderTest : public DescriptionFileTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to play two users with setpriv";
        if (!shellAs(other, "true"))
            GTEST_SKIP() << "setpriv cannot change the user here";
        DescriptionFileTest::SetUp();
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                    | fs::perms::others_read | fs::perms::others_exec);
    }

    void TearDown() override
    {
        if (!folder.empty())
            DescriptionFileTest::TearDown();
    }

    // A folder of root's with mode.
    fs::path makeFolder(const std::string& name, fs::perms mode, gid_t group = 0) const
    {
        const fs::path path = pathOf(name);
        fs::create_directory(path);
        EXPECT_EQ(::chown(path.c_str(), 0, group), 0);
        fs::permissions(path, mode);
        return path;
    }

    // The victim's private folder with a file of theirs in it. Its second
    // name has it written in place wherever a save opens it.
    fs::path makePrivateFile() const
    {
        const fs::path home = pathOf("opfer");
        fs::create_directory(home);
        const fs::path secret = writeFile("opfer/geheim.diz", "geheim");
        fs::create_hard_link(secret, home / "zweiter.diz");
        EXPECT_EQ(::chown(home.c_str(), victim.uid, victim.gid), 0);
        EXPECT_EQ(::chown(secret.c_str(), victim.uid, victim.gid), 0);
        fs::permissions(home, fs::perms::owner_all);
        fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
        return secret;
    }

    static std::string saveAs(const std::string& text, const fs::path& path, tracedsave::Options options = {})
    {
        options.user = victim;
        return tracedsave::save(text, path, options).outcome;
    }
};

const fs::perms groupShared = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read
                              | fs::perms::others_exec | fs::perms::set_gid;
const fs::perms everyones = fs::perms::all;
const fs::perms stickyEveryones = fs::perms::all | fs::perms::sticky_bit;

}  // namespace

// Another member's link at the name leads nowhere, whether it is there
// before the save or swapped in and out while the victim saves again and
// again.
TEST_F(HostileFolderTest, anotherUsersLinkInASharedFolderDoesNotLeadTheSaveIntoAPrivateFile)
{
    const fs::path secret = makePrivateFile();
    for (const auto& [name, mode] : {std::pair{"a group's shared folder", groupShared},
                                     std::pair{"a shared folder without sticky bit", everyones}}) {
        SCOPED_TRACE(name);
        fs::remove_all(pathOf("geteilt"));
        const fs::path shared = makeFolder("geteilt", mode, sharedGroup);
        const fs::path path = shared / "FILE_ID.DIZ";
        ASSERT_TRUE(shellAs(other, "ln -s '" + secret.string() + "' '" + path.string() + "'"));

        EXPECT_EQ(saveAs("vom Opfer", path), "EFCreateError: " + withPath(createFailure, path));
        EXPECT_EQ(readFile(secret), "geheim");
        EXPECT_EQ(entries("opfer"), (std::set<std::string>{"geheim.diz", "zweiter.diz"}));
        EXPECT_EQ(fs::read_symlink(path), secret);
    }

    // The control: the victim's own link there is followed.
    const fs::path path = pathOf("geteilt/eigen.diz");
    ASSERT_TRUE(shellAs(victim, "ln -s '" + secret.string() + "' '" + path.string() + "'"));
    EXPECT_EQ(saveAs("vom Opfer", path), "ok");
    EXPECT_EQ(readFile(secret), "vom Opfer");
}

TEST_F(HostileFolderTest, aLinkSwappedInAndOutWhileSavingNeverRedirectsTheWrite)
{
    const fs::path secret = makePrivateFile();
    const fs::path shared = makeFolder("geteilt", groupShared, sharedGroup);
    const fs::path path = writeFile("geteilt/FILE_ID.DIZ", "alt");
    ASSERT_EQ(::chown(path.c_str(), victim.uid, sharedGroup), 0);
    const fs::path racer = pathOf("racer");
    fs::copy_file(LINK_RACER, racer);
    fs::permissions(racer, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

    int ready = -1;
    const pid_t attacker = start(asUser(other, {racer, shared, "FILE_ID.DIZ", secret}), &ready);
    ASSERT_GT(attacker, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready, &byte, 1), 1) << "the racer did not start";
    tracedsave::Options options;
    options.trace = false;
    options.saves = 3000;
    options.user = victim;
    const tracedsave::Result saved = tracedsave::save("vom Opfer", path, options);
    std::cout << saved.succeeded << " of " << options.saves
              << " saves done while the link came and went, the last: " << saved.outcome << "\n";
    int status = 0;
    EXPECT_EQ(::waitpid(attacker, &status, WNOHANG), 0) << "the racer stopped early";
    ::kill(attacker, SIGKILL);
    ::waitpid(attacker, &status, 0);
    ::close(ready);

    EXPECT_EQ(readFile(secret), "geheim");
    EXPECT_EQ(entries("opfer"), (std::set<std::string>{"geheim.diz", "zweiter.diz"}));
}

// The kernel would refuse to create such a file; the save must not write into
// it either. The victim's own file and the folder owner's are saved.
TEST_F(HostileFolderTest, aFilePlantedInAStickyFolderByAnotherUserIsRefusedAndLeftAlone)
{
    const fs::path sticky = makeFolder("tmp", stickyEveryones);
    const fs::path path = sticky / "FILE_ID.DIZ";
    const struct {
        const char* name;
        std::optional<tracedsave::User> owner;  // none: the folder's owner, root
        bool refused;
    } cases[] = {
        {"another user's", other, true},
        {"the victim's own", victim, false},
        {"the folder owner's", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        const std::string plant = "printf untergeschoben > '" + path.string() + "'; chmod 666 '" + path.string() + "'";
        if (c.owner) {
            ASSERT_TRUE(shellAs(*c.owner, plant));
        } else {
            ASSERT_EQ(std::system(plant.c_str()), 0);
        }

        EXPECT_EQ(saveAs("vom Opfer", path), c.refused ? "EFCreateError: " + withPath(createFailure, path) : "ok");
        EXPECT_EQ(readFile(path), c.refused ? "untergeschoben" : "vom Opfer");
        EXPECT_EQ(entries("tmp"), std::set<std::string>{"FILE_ID.DIZ"});
    }
}

// Another member renames a file of theirs over the temporary one just before
// the rename: the name then holds what the save did not write.
TEST_F(HostileFolderTest, aTemporaryFileSwappedBeforeTheRenameIsReportedAsAWriteError)
{
    if (!tracedsave::canTrace())
        GTEST_SKIP() << "this system does not let a process trace its children";
    const fs::path shared = makeFolder("geteilt", groupShared, sharedGroup);
    const fs::path path = writeFile("geteilt/FILE_ID.DIZ", "alt");
    ASSERT_EQ(::chown(path.c_str(), victim.uid, sharedGroup), 0);

    bool swapped = false;
    tracedsave::Options options;
    options.atCall = [&](std::size_t, long call) {
        if (tracedsave::isRename(call) && !swapped)
            swapped = shellAs(other, "cd '" + shared.string()
                                         + "'; for f in .kladdo-*.tmp; do test -f \"$f\"; printf fremd > .fremd;"
                                           " mv -f .fremd \"$f\"; done");
    };
    EXPECT_EQ(saveAs("vom Opfer", path, options), "EWriteError: " + writeFailure);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(readFile(path), "fremd");
}

// A drop box: the user may make names in the folder but not list it, so the
// folder cannot be opened to bring the rename to disk; its file system is
// synced instead, and a failing sync is reported.
TEST_F(HostileFolderTest, aSaveIntoAFolderThatCannotBeReadIsBroughtToDiskAndAFailingSyncIsReported)
{
    if (!tracedsave::canTrace())
        GTEST_SKIP() << "this system does not let a process trace its children";
    const fs::path dropBox = pathOf("abgabe");
    const fs::path path = dropBox / "FILE_ID.DIZ";
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        fs::remove_all(dropBox);
        fs::create_directory(dropBox);
        if (existing) {
            writeFile("abgabe/FILE_ID.DIZ", "alt");
            ASSERT_EQ(::chown(path.c_str(), victim.uid, victim.gid), 0);
        }
        ASSERT_EQ(::chown(dropBox.c_str(), victim.uid, victim.gid), 0);
        fs::permissions(dropBox, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write
                                     | fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);

        tracedsave::Options options;
        options.user = victim;
        const tracedsave::Result saved = tracedsave::save("vom Opfer", path, options);
        EXPECT_EQ(saved.outcome, "ok");
        EXPECT_EQ(readFile(path), "vom Opfer");
        const auto rename = std::find_if(saved.calls.rbegin(), saved.calls.rend(), tracedsave::isRename);
        ASSERT_NE(rename, saved.calls.rend()) << "no rename";
        const bool synced = std::any_of(saved.calls.rbegin(), rename, [](long call) {
            return call == SYS_syncfs || call == SYS_fsync || call == SYS_fdatasync;
        });
        EXPECT_TRUE(synced) << "nothing brings the rename to disk";

        options.failSyncfs = EIO;
        EXPECT_EQ(saveAs("vom Opfer", path, options), "EWriteError: " + writeFailure);
    }
}
