// The file layer's POSIX side: FIFOs and devices, permissions as another
// user, full disks, symbolic links, owners, ACLs and extended attributes.
#include "DescriptionFileFixture.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace {

// Nobody takes effect only when the tests run as root; any other user stays who they are.
enum class Identity { Current, Nobody };

// Runs report in a forked child, as nobody or with a file size limit, and
// returns what it returned there, or the failure's kind and message.
std::string reportFromChild(const std::function<std::string()>& report, Identity identity,
                            rlim_t fileSizeLimit = RLIM_INFINITY)
{
    // The child works on a copy of the memory, so what it changes in variables is lost to the
    // parent. The outcome comes back as bytes through this pipe; apart from it, only changes to
    // files last.
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string outcome;
        const uid_t nobody = 65534;
        // Soft and hard limit are the same. With SIGXFSZ ignored below, a write beyond the limit
        // fails with an error the save can report; otherwise the signal would end the child.
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        // The order counts: the extra groups go first, then the group, then the user, because once
        // the user is changed the process may no longer change its groups. Without root the whole
        // condition is false and the report runs as the current user.
        if (identity == Identity::Nobody && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0
                || ::setresuid(nobody, nobody, nobody) != 0)) {
            outcome = "cannot become nobody";
        } else if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            outcome = "cannot limit file size";
        } else {
            // The failure must be turned into text here. An exception leaving this block would
            // unwind into the child's copy of the test run, and two processes would go on with the
            // same tests.
            try {
                outcome = report();
            } catch (const EFOpenError& failure) {
                outcome = "EFOpenError: " + failure.message();
            } catch (const EFCreateError& failure) {
                outcome = "EFCreateError: " + failure.message();
            } catch (const EWriteError& failure) {
                outcome = "EWriteError: " + failure.message();
            } catch (const std::exception& failure) {
                outcome = std::string("other: ") + failure.what();
            }
        }
        // _exit runs no destructors or exit handlers, so the child neither tears down the copied
        // fixture, which would delete the folder under the parent, nor writes buffered output a
        // second time.
        const bool reported = ::write(channel[1], outcome.data(), outcome.size())
                              == static_cast<ssize_t>(outcome.size());
        ::_exit(reported ? 0 : 1);
    }
    ::close(channel[1]);
    std::string outcome;
    char buffer[512];
    // The loop ends when read gives 0, which needs the write end closed on both sides: the
    // parent's own just above, the child's when it exits. Reading comes before waitpid, as a child
    // with more output than the pipe holds would otherwise never finish.
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, or one whose outcome was not written whole, gets a prefix that no
    // expected outcome has, so the comparison in the test fails and shows what did arrive.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended abnormally: " + outcome;
    return outcome;
}

// "ok" or the failure's kind and message.
std::string outcomeInChild(const std::function<void()>& action, Identity identity, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    // Only an exception makes the result something other than "ok". A gtest check that fails
    // inside action is counted in the child's memory and does not reach the parent.
    return reportFromChild(
        [&] {
            action();
            return std::string("ok");
        },
        identity, fileSizeLimit);
}

// "saved", or the failure's message.
std::string saveReport(const std::string& text, const fs::path& path)
{
    // Unlike outcomeInChild this gives the message without the kind of failure, and catches it
    // here, so that a caller in a child can still look at the files afterwards and add what it
    // found to the report.
    EditControl control;
    try {
        if (!control.setText(text))
            return "text refused";
        saveToFile(control, path);
    } catch (const Exception& failure) {
        return failure.message();
    }
    return "saved";
}

// Opening a FIFO to read normally waits for a writer, and none ever comes here, so a load that
// simply opened the path would hang the test. Besides the message, the refused load must leave the
// control as it was: its text kept and redrawing switched on.
TEST_F(DescriptionFileTest, fifosAndDevicesAreNotOpened)
{
    ASSERT_EQ(::mkfifo(pathOf("fifo").c_str(), 0600), 0);
    for (const std::string& path : {pathOf("fifo").string(), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(control.setText("bleibt"));
        expectFailure<EFOpenError>([&] { loadFromFile(control, path); }, withPath(openFailure, path));
        EXPECT_EQ(control.text(), "bleibt");
        EXPECT_TRUE(control.redrawEnabled());
    }
}

// Following this link never arrives at a file. The save has to give up with the create error, keep
// the link a link, and leave no new file beside it.
TEST_F(DescriptionFileTest, aLinkToItselfIsNotSavedThrough)
{
    fs::create_symlink("Schleife", folder / "Schleife");
    const std::string path = pathOf("Schleife");
    expectFailure<EFCreateError>([&] { save("Inhalt", path); }, withPath(createFailure, path));
    EXPECT_EQ(entries(), std::set<std::string>{"Schleife"});
    EXPECT_TRUE(fs::is_symlink(folder / "Schleife"));
}

// Reading stops at the first NUL: bytes after it never reach the text, so a
// huge file of zeros costs nothing, and only what comes before the NUL has to
// fit into the capacity.
TEST_F(DescriptionFileTest, hugeSparseFilesGiveTheTextBeforeTheirFirstNul)
{
    // The small capacities sit right at the limit. "zehn Zeich" has 10 bytes and fits into 10,
    // "elf Zeichen" has 11 and does not. "neun" with four LF is 8 bytes in the file, but each LF
    // becomes CR LF, giving 4 + 8 = 12, one more than the capacity of 11.
    const struct {
        const char* name;
        std::string head;  // followed by holes, which read as NUL bytes
        std::uintmax_t size;
        EditControl::Offset capacity;
        std::string loaded;  // "refused": over capacity
    } cases[] = {
        {"64 GB of zeros", "", std::uintmax_t{64} << 30, EditControl::defaultCapacity, ""},
        {"a line, then 8 GB of holes", "Zeile\n", std::uintmax_t{8} << 30, EditControl::defaultCapacity, "Zeile\r\n"},
        {"more than a block before the holes", std::string(200000, 'a'), std::uintmax_t{4} << 30,
         EditControl::defaultCapacity, std::string(200000, 'a')},
        {"exactly the capacity before the holes", "zehn Zeich", std::uintmax_t{8} << 30, 10, "zehn Zeich"},
        {"over the capacity before the holes", "elf Zeichen", std::uintmax_t{8} << 30, 10, "refused"},
        {"over the capacity once normalised", "neun\n\n\n\n", std::uintmax_t{8} << 30, 11, "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile("sparse.diz", c.head);
        std::error_code error;
        // Growing a file this way adds a hole without writing it, so the gigabytes take no space
        // where sparse files are supported. Where the size is refused, the test is skipped.
        fs::resize_file(path, c.size, error);
        if (error)
            GTEST_SKIP() << "no sparse files of " << c.size << " bytes here: " << error.message();
        // The old text goes in while the capacity is still the default. A refused load must leave
        // it in place, which is how the check below tells a refusal from a text cut off or
        // cleared.
        ASSERT_TRUE(control.setText("vorher"));
        control.setCapacity(c.capacity);
        if (c.loaded == "refused") {
            expectFailure<EInvalidOperation>([&] { loadFromFile(control, path); }, capacityFailure);
            EXPECT_EQ(control.text(), "vorher");
        } else {
            loadFromFile(control, path);
            EXPECT_EQ(control.text(), c.loaded);
        }
        // The control is shared by all cases, so the next one would otherwise start with this
        // one's small capacity.
        control.setCapacity(EditControl::defaultCapacity);
    }
}

// Written in place, a file's old content is kept in memory until the new one
// is on disk; one larger than any text cannot be, and is left as it is.
TEST_F(DescriptionFileTest, aFileWithTwoNamesLargerThanAnyTextIsRefused)
{
    const std::string path = writeFile("FILE_ID.DIZ", "Kopf");
    std::error_code error;
    const std::uintmax_t size = std::uintmax_t{8} << 30;
    fs::resize_file(path, size, error);
    if (error)
        GTEST_SKIP() << "no sparse files of " << size << " bytes here: " << error.message();
    // The second name is what rules out a replacement: a new file taking one name would leave the
    // other with the old content. Without this line the save would take the other path and the
    // size would not matter.
    fs::create_hard_link(path, pathOf("zweiter Name"));
    expectFailure<EFCreateError>([&] { save("neu", path); }, withPath(createFailure, path));
    EXPECT_EQ(fs::file_size(path), size);
    // The size and the first four bytes are enough to show the file was not touched; readFile
    // would pull all 8 GB into memory.
    std::string head(4, '\0');
    std::ifstream(path, std::ios::binary).read(head.data(), 4);
    EXPECT_EQ(head, "Kopf");
    EXPECT_EQ(entries(), (std::set<std::string>{"FILE_ID.DIZ", "zweiter Name"}));
}

// The saves run as nobody on files that belong to the user running the tests, so with root as that
// user the rights for others decide. Two of the cases look alike but differ: a read-only file is
// refused although its folder would allow a replacement, and a writable file is saved although its
// folder allows none.
TEST_F(DescriptionFileTest, permissionsDecideAsForAnOrdinaryUser)
{
    // The child must get through this folder to reach those inside. The files are made first and
    // the rights set afterwards, since nothing more could be created in a folder once it is closed
    // to writing.
    fs::permissions(folder, fs::perms::all);
    fs::create_directory(folder / "schreibbar");
    fs::create_directory(folder / "schreibgeschuetzt");
    fs::create_directory(folder / "geteilt");
    const std::string readOnlyFile = writeFile("schreibbar/nur-lesen.diz", "alt");
    const std::string writableFile = writeFile("schreibgeschuetzt/offen.diz", "alt");
    const std::string unreadable = writeFile("schreibbar/geheim.diz", "geheim");
    const std::string newFile = pathOf("schreibgeschuetzt/neu.diz");
    const std::string othersFile = writeFile("geteilt/fremd.diz", "alt");
    fs::permissions(readOnlyFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(writableFile, fs::perms::all);
    fs::permissions(othersFile, fs::perms::all);
    // In a sticky folder a file may be renamed over only by its owner, the folder's owner or root.
    // Nobody can create a file here but not put it in the old one's place, so the save must end up
    // writing in place and clean up after itself.
    fs::permissions(folder / "geteilt", fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(unreadable, fs::perms::none);
    fs::permissions(folder / "schreibbar", fs::perms::all);
    const auto readAndSearch = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                               | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder / "schreibgeschuetzt", readAndSearch);

    // path and content are checked whatever the outcome. For the new file that must not appear,
    // the content is "", which is what readFile gives for a missing file.
    const struct {
        const char* name;
        std::function<void()> action;
        std::string outcome;
        std::string path;  // a file to look at afterwards
        std::string content;  // and what it must hold
    } cases[] = {
        {"read-only file in a writable folder", [&] { save("neu", readOnlyFile); },
         "EFCreateError: " + withPath(createFailure, readOnlyFile), readOnlyFile, "alt"},
        {"new file in a read-only folder", [&] { save("neu", newFile); },
         "EFCreateError: " + withPath(createFailure, newFile), newFile, ""},
        {"writable file in a read-only folder", [&] { save("neu", writableFile); }, "ok", writableFile, "neu"},
        {"another's writable file in a sticky folder", [&] { save("neu", othersFile); }, "ok", othersFile, "neu"},
        {"unreadable file",
         [&] {
             EditControl text;
             loadFromFile(text, unreadable);
         },
         "EFOpenError: " + withPath(openFailure, unreadable), unreadable, "geheim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeInChild(c.action, Identity::Nobody), c.outcome);
        EXPECT_EQ(readFile(c.path), c.content);
    }
    // These lists show that no save, refused or not, left a temporary file in any of the folders.
    EXPECT_EQ(entries(), (std::set<std::string>{"schreibbar", "schreibgeschuetzt", "geteilt"}));
    EXPECT_EQ(entries("geteilt"), std::set<std::string>{"fremd.diz"});
    EXPECT_EQ(entries("schreibbar"), (std::set<std::string>{"nur-lesen.diz", "geheim.diz"}));
    EXPECT_EQ(entries("schreibgeschuetzt"), std::set<std::string>{"offen.diz"});
}

// A limit of 4096 bytes on the file size takes the place of a full disk: the text of 65536 bytes
// cannot be written whole. One case has a file that can be replaced, the other a second name and
// so a write in place; both must end with the write error and the 14 old bytes untouched.
TEST_F(DescriptionFileTest, fullDiskKeepsTheOldFileWhole)
{
    const std::string old = "alter Inhalt\r\n";
    const std::string text(64 * 1024, 'x');
    const struct {
        const char* name;
        bool hardLinked;
    } cases[] = {{"single name", false}, {"two hard links", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        const std::string path = writeFile("FILE_ID.DIZ", old);
        std::set<std::string> before{"FILE_ID.DIZ"};
        if (c.hardLinked) {
            fs::create_hard_link(path, folder / "zweiter Name");
            before.insert("zweiter Name");
        }
        EXPECT_EQ(outcomeInChild([&] { save(text, path); }, Identity::Current, 4096), "EWriteError: " + writeFailure);
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(entries(), before);
    }
}

// Mounts a small file system on folder, seen only by this process and the
// ones it starts; for a child process. False where the system allows no mount.
bool mountSmallDisk(const fs::path& folder, const char* size)
{
    const std::string options = std::string("size=") + size;
    // The order matters: first a mount namespace of its own, then all mounts in it made private,
    // then the new one. Were "/" still shared, the small disk would show up in the parent's
    // namespace too. The chain stops at the first step refused.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Fills the file system holding folder up to the last byte.
void fillDisk(const fs::path& folder)
{
    const int file = ::open((folder / "voll").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    // Whole blocks go first, then halves of them, 2048, 1024 and so on down to 1, each size until
    // a write of it fails. When a single byte no longer fits, the division gives 0 and the loop
    // ends.
    for (std::size_t size = block.size(); size > 0; size /= 2) {
        while (::write(file, block.data(), size) == static_cast<ssize_t>(size)) {}
    }
    ::close(file);
}

// A file with two names is written in place; on a full disk the space for
// all that will be written must be there before its first byte is, holes in
// a sparse file included, whatever the file's length.
TEST_F(DescriptionFileTest, inPlaceSaveOnAFullDiskLeavesTheOldContentWhole)
{
    // The two cases need space for different reasons. The text of 100 KiB lies within the length
    // of the 1 MiB file, but most of that is a hole with no blocks behind it. The 8 KiB file has
    // its blocks and must grow by 92 KiB. Comparing lengths alone would miss the first.
    const struct {
        const char* name;
        off_t length;  // the old file's length
        bool sparse;  // only its first and last bytes are written
    } cases[] = {
        {"sparse file longer than the text", 1024 * 1024, true},
        {"file shorter than the text", 8 * 1024, false},
    };
    const std::string text(100 * 1024, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The small disk is seen only by the child and goes away with it, so the file is made,
        // saved and checked in there, and the parent gets the findings as text. To the parent the
        // folder stays empty.
        const std::string report = reportFromChild(
            [&] {
                if (!mountSmallDisk(folder, "2m"))
                    return std::string("no mount");
                // old is the content as it must read, built in memory. For the sparse case its
                // middle is NUL bytes, which is what a hole reads as, so one comparison serves
                // both cases.
                std::string old = c.sparse ? std::string(static_cast<std::size_t>(c.length), '\0')
                                           : std::string(static_cast<std::size_t>(c.length), 'a');
                old.replace(0, 5, "Start");
                old.replace(old.size() - 4, 4, "Ende");
                const std::string path = pathOf("FILE_ID.DIZ");
                const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                // The middle starts at 5, after "Start", and leaves out the 4 bytes of "Ende": for
                // 8192 bytes that is 8183. The sparse case skips it, and the gap between the two
                // short writes stays a hole.
                const bool written = ::pwrite(file, "Start", 5, 0) == 5 && ::pwrite(file, "Ende", 4, c.length - 4) == 4
                                     && (c.sparse
                                         || ::pwrite(file, old.data() + 5, old.size() - 9, 5)
                                                == static_cast<ssize_t>(old.size() - 9));
                ::close(file);
                fs::create_hard_link(path, folder / "zweiter Name");
                // Filling comes last, as the file and its second name need space themselves. The
                // check below then makes sure the old content is there before the save is judged.
                fillDisk(folder);
                if (!written || readFile(path) != old)
                    return std::string("fixture not made");

                const std::string outcome = saveReport(text, path);
                const bool kept = readFile(path) == old && readFile(pathOf("zweiter Name")) == old;
                return outcome + (kept ? ", old content kept" : ", old content lost") + ", "
                       + std::to_string(entries().size()) + " files";
            },
            Identity::Current);
        // Skipping has to happen here, in the parent; in the child it would mark only a copy of
        // the test.
        if (report == "no mount")
            GTEST_SKIP() << "this system allows no private small file system for the full disk";
        // The three files are the two names and voll, so a copy left behind by the save would make
        // it four.
        EXPECT_EQ(report, writeFailure + ", old content kept, 3 files");
    }
}

// A name with a file mounted on it cannot be renamed over (EBUSY): the
// mounted file is written in place, and nothing is left beside it.
TEST_F(DescriptionFileTest, aFileMountedOnTheNameIsWrittenInPlace)
{
    const std::string old = "alter Inhalt\r\n";
    const std::string text = "neuer Inhalt";
    fs::create_directory(pathOf("Quelle"));
    const fs::path source = writeFile("Quelle/FILE_ID.DIZ", old);
    // The mount will cover this file. Its content differs from the source's, so the checks
    // afterwards can tell which of the two was written.
    const fs::path path = writeFile("FILE_ID.DIZ", "darunter");
    const std::string report = reportFromChild(
        [&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return std::string("no mount");
            // The two names are Quelle and FILE_ID.DIZ, counted while the mount is still there.
            return saveReport(text, path) + ", " + std::to_string(entries().size()) + " names";
        },
        Identity::Current);
    if (report == "no mount")
        GTEST_SKIP() << "this system allows no private bind mount";
    EXPECT_EQ(report, "saved, 2 names");
    // The parent never had the mount, so it sees both files apart: the new text arrived in the
    // source, and the covered file is as it was.
    EXPECT_EQ(readFile(source), text);
    EXPECT_EQ(readFile(path), "darunter");
    EXPECT_EQ(entries("Quelle"), std::set<std::string>{"FILE_ID.DIZ"});
}

// The link must survive with the same target, and the new content must be found under the target's
// name. A target that does not exist yet is created where the link points. Relative targets count
// from the link's folder, not from the directory the tests run in.
TEST_F(DescriptionFileTest, savingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    const struct {
        const char* name;
        const char* target;  // as the link holds it
        const char* targetName;
        bool targetExists;
    } cases[] = {
        {"relative link", "ziel.diz", "ziel.diz", true},
        {"link to a link", "zwischen", "ziel.diz", true},
        {"dangling link", "neu.diz", "neu.diz", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        if (c.targetExists)
            writeFile("ziel.diz", "alt");
        // This link is made in all cases, though just one goes through it, so the check that it is
        // still a link holds throughout. In the dangling case it points to nothing itself.
        fs::create_symlink("ziel.diz", folder / "zwischen");
        fs::create_symlink(c.target, folder / "FILE_ID.DIZ");

        save("neu", pathOf("FILE_ID.DIZ"));
        EXPECT_EQ(fs::read_symlink(folder / "FILE_ID.DIZ"), c.target);
        EXPECT_TRUE(fs::is_symlink(folder / "zwischen"));
        EXPECT_EQ(readFile(pathOf(c.targetName)), "neu");
    }
}

// A link another user planted in a folder that others may write is not
// followed, as the system's protected links would not be in a sticky one.
TEST_F(DescriptionFileTest, linksInFoldersOthersMayWriteAreFollowedOnlyIfOwnedByUsOrTheFolderOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to give links to another user";
    const uid_t other = 65534;
    // The saver is root, user 0. A link is followed if it belongs to the saver or to the folder's
    // owner, or if nobody but the owner may write to the folder. So in a folder of user 0 with all
    // rights, a link of 65534 is refused with or without the sticky bit, but the same link is
    // followed once group and others may only read and search.
    const struct {
        const char* name;
        fs::perms folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another's link in a sticky shared folder", fs::perms::all | fs::perms::sticky_bit, 0, other, false},
        {"our own link there", fs::perms::all | fs::perms::sticky_bit, 0, 0, true},
        {"the folder owner's link there", fs::perms::all | fs::perms::sticky_bit, other, other, true},
        {"another's link in a shared folder without sticky bit", fs::perms::all, 0, other, false},
        {"another's link in a group's shared folder",
         fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec
             | fs::perms::set_gid,
         0, other, false},
        {"another's link in a sticky folder not everyone may write",
         fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit, 0, other, false},
        {"another's link in a folder only its owner may write",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
             | fs::perms::others_exec,
         0, other, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        // The target lies outside the shared folder and the link names it by its full path, so the
        // shared folder holds just the link and any leftover there shows up.
        const std::string target = writeFile("ziel.diz", "alt");
        fs::create_directory(folder / "geteilt");
        const std::string link = pathOf("geteilt/FILE_ID.DIZ");
        fs::create_symlink(target, link);
        // lchown changes the link itself; chown would follow it and give away the target instead.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown((folder / "geteilt").c_str(), c.folderOwner, c.folderOwner), 0);
        // The mode is set outright, since the umask may have taken rights from the new folder.
        fs::permissions(folder / "geteilt", c.folderMode);

        if (c.followed) {
            save("neu", link);
        } else {
            expectFailure<EFCreateError>([&] { save("neu", link); }, withPath(createFailure, link));
        }
        EXPECT_EQ(readFile(target), c.followed ? "neu" : "alt");
        EXPECT_EQ(fs::read_symlink(link), target);
        EXPECT_EQ(entries("geteilt"), std::set<std::string>{"FILE_ID.DIZ"});
        EXPECT_EQ(entries(), (std::set<std::string>{"geteilt", "ziel.diz"}));
    }
}

// Like opening the path, saving follows at most 40 links in a row.
TEST_F(DescriptionFileTest, aChainOfMoreThanFortyLinksIsRefused)
{
    const std::string target = writeFile("ziel.diz", "alt");
    // l1 points to the file and each further link to the one before, so saving to l41 takes 41
    // steps and to l40 exactly 40. The refused save comes first, while the target still holds
    // "alt".
    fs::create_symlink("ziel.diz", folder / "l1");
    for (int link = 2; link <= 41; ++link)
        fs::create_symlink("l" + std::to_string(link - 1), folder / ("l" + std::to_string(link)));

    expectFailure<EFCreateError>([&] { save("neu", pathOf("l41")); }, withPath(createFailure, pathOf("l41")));
    EXPECT_EQ(readFile(target), "alt");
    save("neu", pathOf("l40"));
    EXPECT_EQ(readFile(target), "neu");
    for (int link = 1; link <= 41; ++link)
        EXPECT_TRUE(fs::is_symlink(folder / ("l" + std::to_string(link)))) << link;
    // 41 links and the target, with no temporary file among them.
    EXPECT_EQ(entries().size(), 42u);
}

// The mode 02640 has the set-group-ID bit and differs from what a new file gets by default, so a
// replacement that did not take over the old mode would be noticed. As root the file is first
// given to another user, which makes a lost owner visible too; other users can only keep their
// own.
TEST_F(DescriptionFileTest, savingKeepsPermissionBitsAndOwner)
{
    const std::string path = writeFile("FILE_ID.DIZ", "alt");
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    // The mode is set after the owner because a change of owner may clear the set-group-ID bit.
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);

    save("neu", path);
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(readFile(path), "neu");
}

using Attributes = std::map<std::string, std::string>;

Attributes attributesOf(const std::string& path)
{
    Attributes attributes;
    // Asked with size 0, listxattr gives the length needed, and the second call fills the buffer.
    // A failure gives -1, which max turns into 0, so a file whose attributes cannot be listed
    // yields an empty map.
    std::string names(static_cast<std::size_t>(std::max<ssize_t>(0, ::listxattr(path.c_str(), nullptr, 0))), '\0');
    names.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::listxattr(path.c_str(), names.data(), names.size()))));
    // The names stand one after another, each ended by a NUL. With "user.a" and "user.b", at is 0
    // and then 7, and after the second name it reaches the size, 14, and the loop ends.
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        // Values are read by length as well, since an ACL is binary and contains NUL bytes.
        std::string value(
            static_cast<std::size_t>(std::max<ssize_t>(0, ::getxattr(path.c_str(), name.c_str(), nullptr, 0))), '\0');
        value.resize(static_cast<std::size_t>(
            std::max<ssize_t>(0, ::getxattr(path.c_str(), name.c_str(), value.data(), value.size()))));
        attributes[name] = value;
    }
    return attributes;
}

// An access ACL as the system keeps it: owner rw, nobody rw, group r, mask rw, others r.
std::string accessAclGivingNobodyWrite()
{
    std::string acl;
    // Numbers are stored lowest byte first, whatever the machine's own order: 65534 in four bytes
    // becomes FE FF 00 00.
    const auto add = [&acl](std::uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte)
            acl += static_cast<char>((value >> (8 * byte)) & 0xFF);
    };
    const std::uint32_t noId = 0xFFFFFFFF;
    add(2, 4);  // version
    // Five entries of 8 bytes after the 4 of the version make 44. They stand in ascending order of
    // their tag, and only the entry for a named user carries an id.
    for (const auto& [tag, permissions, id] :
         {std::tuple{0x01u, 6u, noId}, std::tuple{0x02u, 6u, 65534u}, std::tuple{0x04u, 4u, noId},
          std::tuple{0x10u, 6u, noId}, std::tuple{0x20u, 4u, noId}}) {
        add(tag, 2);
        add(permissions, 2);
        add(id, 4);
    }
    return acl;
}

// Another user saving a file must not change who it belongs to or lose its
// ACL and extended attributes. Where a new file cannot take all of them over,
// the file is written in place and so stays the same file.
TEST_F(DescriptionFileTest, savingKeepsOwnerGroupAclAndExtendedAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to make files of other users";
    const uid_t nobody = 65534;
    const uid_t root = 0;
    // A replacement is possible only if the saver can give the new file all the old one had.
    // Nobody cannot hand a file to root, put it into a group it is not in, or set a security
    // attribute, so those three cases must keep the same file. The last case is the reverse: the
    // new file gets an ACL from the folder which the old one lacked, and must lose it.
    const struct {
        const char* name;
        Identity saver;
        uid_t owner;
        gid_t group;
        Attributes attributes;
        bool replaced;  // else written in place
        bool folderGivesAcl = false;  // the folder has a default ACL for new files
    } cases[] = {
        {"ACL and attribute, saved by root",
         Identity::Current,
         nobody,
         nobody,
         {{"system.posix_acl_access", accessAclGivingNobodyWrite()}, {"user.note", "x"}},
         true},
        {"ACL and attribute, saved by the owner",
         Identity::Nobody,
         nobody,
         nobody,
         {{"system.posix_acl_access", accessAclGivingNobodyWrite()}, {"user.note", "x"}},
         true},
        {"another owner, saved by a member of the group", Identity::Nobody, root, nobody, {}, false},
        {"a group the saver is not in", Identity::Nobody, nobody, root, {}, false},
        {"an attribute only root may set, saved by the owner",
         Identity::Nobody,
         nobody,
         nobody,
         {{"security.kladdo", "v"}, {"user.note", "x"}},
         false},
        {"no ACL, in a folder that gives new files one", Identity::Current, nobody, nobody, {}, true, true},
    };
    // Nobody may create files here, so where a case expects writing in place, it is owner, group
    // or attributes that force it and not the folder.
    fs::permissions(folder, fs::perms::all);
    const std::string path = pathOf("FILE_ID.DIZ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        writeFile("FILE_ID.DIZ", "alter Inhalt");
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        // The mode comes before the ACL, as chmod on a file with an ACL changes its mask. The ACL
        // then sets the visible mode in turn: with mask rw and others r, 0666 becomes 0664.
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        for (const auto& [name, value] : c.attributes) {
            if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0 && errno == ENOTSUP) {
                GTEST_SKIP() << "the file system of " << folder << " keeps no " << name;
            }
            ASSERT_EQ(attributesOf(path)[name], value);
        }
        // The folder gets its default ACL only now, after the file was made, so the old file has
        // none and a replacement made during the save would inherit one.
        const std::string defaultAcl = accessAclGivingNobodyWrite();
        if (c.folderGivesAcl
            && ::setxattr(folder.c_str(), "system.posix_acl_default", defaultAcl.data(), defaultAcl.size(), 0) != 0) {
            GTEST_SKIP() << "the file system of " << folder << " keeps no default ACL";
        }
        // Taken after the last change to the file, so that mode and inode are those the save
        // meets.
        struct stat before{};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        EXPECT_EQ(outcomeInChild([&] { save("neu", path); }, c.saver), "ok");
        // Files made for a case added after this one would otherwise inherit the ACL.
        if (c.folderGivesAcl) {
            ASSERT_EQ(::removexattr(folder.c_str(), "system.posix_acl_default"), 0);
        }
        struct stat after{};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(readFile(path), "neu");
        // The inode tells the two ways of saving apart. Written in place it stays the same; a
        // replacement is made while the old file still exists, so it cannot have the same number.
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(attributesOf(path), c.attributes);
        EXPECT_EQ(entries(), std::set<std::string>{"FILE_ID.DIZ"});
    }
}

}  // namespace
