// Every system call of a save failing in turn, with the errors a real
// system gives it: the message, the old content whole (or the new one, once
// it has taken the name), and nothing left beside the file.
#include "DescriptionFileFixture.h"
#include "FileCalls.h"

#include <cerrno>
#include <cstddef>
#include <limits>
#include <map>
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
} injection;

int inject(std::string_view step, std::string_view call)
{
    if (injection.always) {
        if (const int error = injection.always(step, call))
            return error;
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

constexpr std::string_view renameCall = "renameat";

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
        injection = {{}, failAt, error, scenario.always};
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
        if (calls[at].name == renameCall)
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
    // Written in place, a file we may write but not read would lose its old content on a failure.
    const std::vector<Rule> inPlace = {{"open", "open", EACCES, Outcome::createError}};
    std::vector<Scenario> all = {
        {.name = "replaced by a new file", .old = oldContent, .text = shortText},
        {.name = "a new file", .exists = false, .text = shortText},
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

}  // namespace
