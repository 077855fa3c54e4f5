// Every system call of a save failing in turn, with the errors a real
// system gives it: the message, the old content whole (or the new one, once
// it has taken the name), and nothing left beside the file.
#include "DescriptionFileFixture.h"
#include "FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

enum class Outcome {
    saved,  // the new content, no failure
    createError,  // "Kann Datei … nicht erstellen", the old content
    writeError,  // "Stream-Write-Fehler ", the old content
    writeErrorReplaced,  // "Stream-Write-Fehler ", the new content: it has the name, but is not on disk
};

struct Call {
    std::string step;
    std::string name;
};

// The seam takes a plain function: what it sees lives here.
struct Injection {
    std::vector<Call> calls;  // made so far, in order
    std::size_t failAt = std::numeric_limits<std::size_t>::max();
    int error = 0;
    filecalls::Fault always = nullptr;  // the scenario's own, counted as no call
    fs::path file = {};  // the file saved to
    // What it read as when first overwritten in place: its size, and on
    // POSIX its content (Windows lets nobody read a file being saved).
    std::optional<std::uintmax_t> sizeBeforeOverwriting = {};
    std::optional<std::string> beforeOverwriting = {};
} injection;

int inject(std::string_view step, std::string_view call)
{
    if (injection.always) {
        if (const int error = injection.always(step, call))
            return error;
    }
#ifdef _WIN32
    constexpr std::string_view writeCall = "WriteFile";
#else
    constexpr std::string_view writeCall = "writev";
#endif
    if (step == "in place" && call == writeCall && !injection.sizeBeforeOverwriting) {
        std::error_code error;
        injection.sizeBeforeOverwriting = fs::file_size(injection.file, error);
#ifndef _WIN32
        std::ifstream stream(injection.file, std::ios::binary);
        injection.beforeOverwriting.emplace(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
#endif
    }
    injection.calls.push_back({std::string(step), std::string(call)});
    return injection.calls.size() - 1 == injection.failAt ? injection.error : 0;
}

// "" and 0 stand for any step, call or error.
struct Rule {
    std::string_view step;
    std::string_view call;
    int error;
    Outcome outcome;
};

#ifdef _WIN32

// The errors each call gives on a real system, for the reasons it can meet
// in a save: a failing disk, a full one or a full quota, a file or folder
// that refuses this user, a file another program opened, a name on another
// volume.
const std::map<std::string, std::vector<int>, std::less<>> realisticErrors = {
    {"CreateFileW", {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL, ERROR_IO_DEVICE}},
    {"GetFileInformationByHandle", {ERROR_IO_DEVICE}},
    {"GetFileSizeEx", {ERROR_IO_DEVICE}},
    {"ReadFile", {ERROR_IO_DEVICE, ERROR_CRC}},
    {"WriteFile", {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_NOT_ENOUGH_QUOTA, ERROR_IO_DEVICE}},
    {"SetFileInformationByHandle allocation", {ERROR_DISK_FULL, ERROR_IO_DEVICE, ERROR_INVALID_PARAMETER}},
    {"SetFileInformationByHandle end", {ERROR_DISK_FULL, ERROR_IO_DEVICE}},
    {"SetFileInformationByHandle basic", {ERROR_ACCESS_DENIED, ERROR_IO_DEVICE}},
    {"FlushFileBuffers", {ERROR_IO_DEVICE, ERROR_DISK_FULL}},
    {"ReplaceFileW",
     {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT,
      ERROR_IO_DEVICE, ERROR_DISK_FULL}},
    {"MoveFileExW",
     {ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS, ERROR_NOT_SAME_DEVICE, ERROR_IO_DEVICE, ERROR_DISK_FULL}},
    {"CloseHandle", {ERROR_IO_DEVICE}},
};

// What a failing call must give, the first rule that matches. A failure
// after the rename gives writeErrorReplaced in place of writeError.
constexpr Rule rules[] = {
    {"", "CloseHandle", 0, Outcome::saved},  // only ever after the flush
    {"copy", "", 0, Outcome::saved},  // the old content is kept in memory as well
    // A file system that reserves nothing.
    {"in place", "SetFileInformationByHandle allocation", ERROR_INVALID_PARAMETER, Outcome::saved},
    {"in place", "ReadFile", 0, Outcome::createError},  // without the old content nothing is overwritten
    {"in place", "", 0, Outcome::writeError},
    // A folder that takes no new file from this user, or a new file that
    // cannot have the old one's attributes: written in place.
    {"replacement", "CreateFileW", ERROR_ACCESS_DENIED, Outcome::saved},
    {"replacement", "SetFileInformationByHandle basic", ERROR_ACCESS_DENIED, Outcome::saved},
    {"replacement", "", 0, Outcome::createError},
    {"open", "", 0, Outcome::createError},
    {"write", "", 0, Outcome::writeError},
    // A file this user may not replace, or one opened since: written in place.
    {"rename", "ReplaceFileW", ERROR_ACCESS_DENIED, Outcome::saved},
    {"rename", "ReplaceFileW", ERROR_SHARING_VIOLATION, Outcome::saved},
    {"rename", "ReplaceFileW", ERROR_UNABLE_TO_REMOVE_REPLACED, Outcome::saved},
    {"rename", "", 0, Outcome::writeError},
};

constexpr std::string_view renameCalls[] = {"ReplaceFileW", "MoveFileExW"};
// A new file cannot be written in place, nor created where its name cannot be taken.
const std::vector<Rule> newFileRules = {{"replacement", "CreateFileW", ERROR_ACCESS_DENIED, Outcome::createError},
                                        {"rename", "MoveFileExW", 0, Outcome::createError}};
// Written in place, a file whose old content cannot be read would lose it on a failure.
const std::vector<Rule> inPlaceRules = {};

#else

// The errors each call gives on a real system, for the reasons it can meet
// in a save: a failing disk, a full one or a full quota, a signal, a folder
// or file that refuses this user, a name on another file system or mounted on.
const std::map<std::string, std::vector<int>, std::less<>> realisticErrors = {
    {"open", {EIO, ENOSPC, EDQUOT, EACCES, EINTR, EOPNOTSUPP}},
    {"open folder", {EIO, EACCES, EINTR}},
    {"read", {EIO, EINTR}},
    {"readlinkat", {EIO}},
    {"fstat", {EIO}},
    {"fstatat", {EIO}},
    {"fchown", {EPERM, EIO}},
    {"fchmod", {EPERM, EIO}},
    {"flistxattr", {EIO}},
    {"fgetxattr", {EIO}},
    {"fsetxattr", {EIO, ENOSPC, EDQUOT, EPERM}},
    {"fremovexattr", {EIO, EPERM}},
    {"fallocate", {EIO, ENOSPC, EDQUOT, EINTR, EOPNOTSUPP}},
    {"writev", {EIO, ENOSPC, EDQUOT, EINTR}},
    {"ftruncate", {EIO, EPERM, EINTR}},
    {"fsync", {EIO, ENOSPC, EDQUOT}},
    {"syncfs", {EIO}},
    {"linkat", {EIO, ENOSPC, EDQUOT}},
    {"renameat", {EXDEV, EIO, ENOSPC, EDQUOT, EBUSY, EPERM}},
    {"renameat2", {EXDEV, EIO, ENOSPC, EDQUOT, EBUSY, EPERM, EEXIST, EINVAL}},
    {"close", {EIO, EINTR}},
};

// What a failing call must give, the first rule that matches. A failure
// after the rename gives writeErrorReplaced in place of writeError.
constexpr Rule rules[] = {
    {"", "", EINTR, Outcome::saved},  // made again
    {"", "open folder", EACCES, Outcome::saved},  // a drop box: its file system is synced instead
    {"", "close", 0, Outcome::saved},  // only ever after the sync
    {"copy", "", 0, Outcome::saved},  // the old content is kept in memory as well
    {"in place", "fallocate", EOPNOTSUPP, Outcome::saved},  // a file system that reserves nothing
    {"in place", "read", 0, Outcome::createError},  // without the old content nothing is overwritten
    {"in place", "", 0, Outcome::writeError},
    {"replacement", "open", EOPNOTSUPP, Outcome::saved},  // no unnamed files here: a named one
    // A replacement that cannot have all the old file has: written in place.
    {"replacement", "fchown", EPERM, Outcome::saved},
    {"replacement", "fchmod", EPERM, Outcome::saved},
    {"replacement", "fsetxattr", EPERM, Outcome::saved},
    {"replacement", "fremovexattr", EPERM, Outcome::saved},
    {"replacement", "", 0, Outcome::createError},
    {"resolve", "", 0, Outcome::createError},
    {"open", "open", EACCES, Outcome::saved},  // a file we may write but not read
    {"open", "", 0, Outcome::createError},
    {"write", "", 0, Outcome::writeError},
    {"rename", "", 0, Outcome::writeError},
};

constexpr std::string_view renameCalls[] = {"renameat", "renameat2"};
// A new file is not created where its name cannot be taken.
const std::vector<Rule> newFileRules = {{"rename", "renameat2", EINVAL, Outcome::saved},
                                        {"rename", "renameat2", 0, Outcome::createError}};
// Written in place, a file we may write but not read would lose its old content on a failure.
const std::vector<Rule> inPlaceRules = {{"open", "open", EACCES, Outcome::createError}};

#endif

bool matches(const Rule& rule, const Call& call, int error)
{
    return (rule.step.empty() || rule.step == call.step) && (rule.call.empty() || rule.call == call.name)
           && (rule.error == 0 || rule.error == error);
}

struct Scenario {
    const char* name;
    bool exists = true;  // the file is there before the save
    std::string old = {};
    std::string text = {};  // what is saved
    std::vector<std::string> otherNames = {};  // hard links to the file
    filecalls::Fault always = nullptr;
    std::vector<Rule> ownRules = {};  // before the common ones
};

const std::string shortText = "Kladdo\r\n" + std::string(6000, 'n');
const std::string longText = "Kladdo\r\n" + std::string(9000, 'n');
const std::string oldContent = "alt\r\n" + std::string(7000, 'a') + "Ende";

class DescriptionFileFaultTest : public DescriptionFileTest {
protected:
    void TearDown() override
    {
        filecalls::fault = nullptr;
        DescriptionFileTest::TearDown();
    }

    // A fresh folder with the scenario's files; the path to save to.
    fs::path lay(const Scenario& scenario)
    {
        fs::remove_all(folder);
        fs::create_directory(folder);
        const fs::path path = pathOf("FILE_ID.DIZ");
        if (scenario.exists)
            writeFile("FILE_ID.DIZ", scenario.old);
        for (const std::string& name : scenario.otherNames)
            fs::create_hard_link(path, pathOf(name));
        return path;
    }

    // The save with call failAt failing with error, or none failing; the
    // calls made and what came of it.
    Outcome saveFailing(const Scenario& scenario, const fs::path& path, std::size_t failAt, int error)
    {
        injection = {{}, failAt, error, scenario.always, path};
        filecalls::fault = inject;
        Outcome outcome = Outcome::saved;
        try {
            save(scenario.text, path);
        } catch (const EFCreateError& failure) {
            EXPECT_EQ(failure.message(), withPath(createFailure, path));
            outcome = Outcome::createError;
        } catch (const EWriteError& failure) {
            EXPECT_EQ(failure.message(), writeFailure);
            outcome = Outcome::writeError;
        }
        filecalls::fault = nullptr;
        return outcome;
    }

    // Every name of the file holds the old or the new content as the outcome
    // says, and there is no other file.
    void expectContent(const Scenario& scenario, Outcome outcome)
    {
        const bool isNew = outcome == Outcome::saved || outcome == Outcome::writeErrorReplaced;
        std::set<std::string> names(scenario.otherNames.begin(), scenario.otherNames.end());
        if (scenario.exists || isNew)
            names.insert("FILE_ID.DIZ");
        EXPECT_EQ(entries(), names);
        const char* wanted = isNew ? "new" : "old";
        for (const std::string& name : names)
            EXPECT_EQ(contentOf(scenario, pathOf(name)), wanted) << name;
    }

    static std::string contentOf(const Scenario& scenario, const fs::path& path)
    {
        const std::string content = readFile(path);
        if (content == scenario.text)
            return "new";
        if (content == scenario.old)
            return "old";
        return std::to_string(content.size()) + " bytes of neither, starting " + content.substr(0, 12);
    }
};

Outcome expected(const Scenario& scenario, const std::vector<Call>& calls, std::size_t index, int error)
{
    std::size_t renamed = calls.size();
    for (std::size_t at = 0; at < calls.size(); ++at) {
        if (calls[at].step == "rename"
            && std::find(std::begin(renameCalls), std::end(renameCalls), calls[at].name) != std::end(renameCalls))
            renamed = at;
    }
    const auto applies = [&](const Rule& rule) { return matches(rule, calls[index], error); };
    for (const Rule& rule : scenario.ownRules) {
        if (applies(rule))
            return rule.outcome;
    }
    for (const Rule& rule : rules) {
        if (applies(rule))
            return rule.outcome == Outcome::writeError && index > renamed ? Outcome::writeErrorReplaced : rule.outcome;
    }
    ADD_FAILURE() << "no rule for " << calls[index].step << " " << calls[index].name;
    return Outcome::saved;
}

std::vector<Scenario> scenarios()
{
    const std::vector<Rule>& inPlace = inPlaceRules;
    std::vector<Scenario> all = {
        {.name = "replaced by a new file", .old = oldContent, .text = shortText},
        {.name = "a new file", .exists = false, .text = shortText, .ownRules = newFileRules},
        {.name = "in place, shorter",
         .old = oldContent,
         .text = shortText,
         .otherNames = {"zweiter Name"},
         .ownRules = inPlace},
        {.name = "in place, longer",
         .old = oldContent,
         .text = longText,
         .otherNames = {"zweiter Name"},
         .ownRules = inPlace},
        {.name = "empty text in place",
         .old = oldContent,
         .text = "",
         .otherNames = {"zweiter Name"},
         .ownRules = inPlace},
    };
#ifndef _WIN32
    // A folder we may write and search but not read, as drop boxes are.
    all.push_back(
        {.name = "replaced in a drop box",
         .old = oldContent,
         .text = longText,
         .always = [](std::string_view, std::string_view call) { return call == "open folder" ? EACCES : 0; }});
#endif
    return all;
}

TEST_F(DescriptionFileFaultTest, eachCallFailingLeavesTheOldContentOrReportsNothing)
{
    for (const Scenario& scenario : scenarios()) {
        SCOPED_TRACE(scenario.name);
        const fs::path path = lay(scenario);
        ASSERT_EQ(saveFailing(scenario, path, std::numeric_limits<std::size_t>::max(), 0), Outcome::saved);
        expectContent(scenario, Outcome::saved);
        const std::vector<Call> calls = injection.calls;
        ASSERT_FALSE(calls.empty());
        // The space reserved, the file still reads as it did until it is overwritten.
        if (!scenario.otherNames.empty() && !scenario.text.empty()) {
            ASSERT_TRUE(injection.sizeBeforeOverwriting);
            EXPECT_EQ(*injection.sizeBeforeOverwriting, scenario.old.size());
#ifndef _WIN32
            EXPECT_TRUE(injection.beforeOverwriting == scenario.old);
#endif
        }
        for (std::size_t index = 0; index < calls.size(); ++index) {
            const auto errors = realisticErrors.find(calls[index].name);
            if (errors == realisticErrors.end()) {
                ADD_FAILURE() << "no errors listed for " << calls[index].name;
                continue;
            }
            for (const int error : errors->second) {
                SCOPED_TRACE(std::to_string(index) + ": " + calls[index].step + " " + calls[index].name
                             + " failing with " + std::to_string(error));
                const Outcome outcome = expected(scenario, calls, index, error);
                const fs::path laid = lay(scenario);
                const Outcome got = saveFailing(scenario, laid, index, error);
                EXPECT_EQ(got == Outcome::writeError && outcome == Outcome::writeErrorReplaced ? outcome : got, outcome)
                    << "0 saved, 1 create error, 2 write error, 3 write error after the rename";
                expectContent(scenario, outcome);
            }
        }
    }
}

// When putting the old content back fails as well, the copy beside the file
// still holds all of it, under a name that says what it is.
TEST_F(DescriptionFileFaultTest, aFailedRestoreLeavesTheWholeOldContentInTheCopy)
{
#ifdef _WIN32
    const char* calls[] = {"WriteFile", "SetFileInformationByHandle end", "FlushFileBuffers"};
    const int error = ERROR_IO_DEVICE;
#else
    const char* calls[] = {"writev", "ftruncate", "fsync"};
    const int error = EIO;
#endif
    static std::string_view failing;
    static int failure;
    failure = error;
    const Scenario scenario{.name = "in place", .old = oldContent, .text = shortText, .otherNames = {"zweiter Name"}};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        failing = call;
        const fs::path path = lay(scenario);
        // The call fails in the write and in putting the old content back; the copy's own write goes through.
        filecalls::fault = [](std::string_view step, std::string_view name) {
            return (step == "in place" || step == "restore") && name == failing ? failure : 0;
        };
        try {
            save(scenario.text, path);
            ADD_FAILURE() << "no failure";
        } catch (const EWriteError& failure) {
            EXPECT_EQ(failure.message(), writeFailure);
        }
        filecalls::fault = nullptr;
        EXPECT_EQ(entries(), (std::set<std::string>{"FILE_ID.DIZ", "FILE_ID.DIZ.kladdo-alt", "zweiter Name"}));
        EXPECT_EQ(readFile(pathOf("FILE_ID.DIZ.kladdo-alt")), oldContent);
    }
}

}  // namespace

namespace {

// A file that another program makes at the name while a new file is saved
// there is not replaced: the file cannot be created, and nothing else is left.
TEST_F(DescriptionFileFaultTest, aFileMadeAtTheNameMeanwhileIsNotReplaced)
{
    static fs::path path;
    path = pathOf("FILE_ID.DIZ");
#ifdef _WIN32
    static constexpr std::string_view move = "MoveFileExW";
#else
    static constexpr std::string_view move = "renameat2";
#endif
    // Not a failure: the other program's file appears just before the move.
    filecalls::fault = [](std::string_view step, std::string_view call) {
        if (step == "rename" && call == move)
            std::ofstream(path, std::ios::binary) << "fremd";
        return 0;
    };
    expectFailure<EFCreateError>([&] { save(shortText, path); }, withPath(createFailure, path));
    filecalls::fault = nullptr;
    EXPECT_TRUE(readFile(path) == "fremd") << "the other program's file was replaced";
    EXPECT_EQ(entries(), std::set<std::string>{"FILE_ID.DIZ"});
}

}  // namespace
