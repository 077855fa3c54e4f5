// The file layer's Windows side: files opened sharing nothing, the read-only
// attribute, attributes and identity kept on save, devices, and names outside
// the ANSI code page.
#include "DescriptionFileFixture.h"

#include <cstdint>
#include <string>
#include <windows.h>

namespace {

// A handle of "another program"; sharing is checked per handle, so one of
// this process stands for it.
class HeldOpen {
public:
    HeldOpen(const fs::path& path, DWORD access, DWORD sharing)
        : handle(::CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (isOpen())
            ::CloseHandle(handle);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

struct Identity {
    DWORD attributes = 0;
    std::uint64_t index = 0;  // which file it is, on its volume
    DWORD links = 0;
};

Identity identityOf(const fs::path& path)
{
    Identity identity;
    const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info)) {
        identity.attributes = info.dwFileAttributes;
        identity.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        identity.links = info.nNumberOfLinks;
    }
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return identity;
}

TEST_F(DescriptionFileTest, aFileHeldOpenElsewhereCanBeNeitherLoadedNorSaved)
{
    const struct {
        const char* name;
        DWORD access;
        DWORD sharing;
    } holders[] = {
        {"reading, sharing nothing", GENERIC_READ, 0},
        {"writing, sharing reads", GENERIC_WRITE, FILE_SHARE_READ},
        {"reading, sharing everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    const fs::path path = writeFile("FILE_ID.DIZ", "alt\r\n");
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        {
            const HeldOpen other(path, holder.access, holder.sharing);
            ASSERT_TRUE(other.isOpen());
            ASSERT_TRUE(control.setText("bleibt"));
            expectFailure<EFOpenError>([&] { loadFromFile(control, path); }, withPath(openFailure, path));
            EXPECT_EQ(control.text(), "bleibt");
            EXPECT_TRUE(control.redrawEnabled());
            expectFailure<EFCreateError>([&] { saveToFile(control, path); }, withPath(createFailure, path));
        }
        EXPECT_EQ(readFile(path), "alt\r\n");
        EXPECT_EQ(entries(), std::set<std::string>{"FILE_ID.DIZ"});
    }
    // Once the other program lets go, both work.
    loadFromFile(control, path);
    EXPECT_EQ(control.text(), "alt\r\n");
    save("neu", path);
    EXPECT_EQ(readFile(path), "neu");
}

// While we load, nobody else can open the file.
TEST_F(DescriptionFileTest, whileLoadingNobodyElseCanOpenTheFile)
{
    const fs::path path = writeFile("FILE_ID.DIZ", "alt");
    bool othersCouldOpen = true;
    control.setChangeHandler([&] {
        if (!control.redrawEnabled())
            othersCouldOpen = HeldOpen(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE).isOpen();
    });
    loadFromFile(control, writeFile("FILE_ID.DIZ", "neu"));
    EXPECT_FALSE(othersCouldOpen);
    EXPECT_EQ(control.text(), "neu");
}

TEST_F(DescriptionFileTest, aReadOnlyFileIsLoadedButNotSaved)
{
    const fs::path path = writeFile("FILE_ID.DIZ", "schreibgesch\xFCtzt");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    loadFromFile(control, path);
    EXPECT_EQ(control.text(), "schreibgesch\xFCtzt");

    expectFailure<EFCreateError>([&] { save("neu", path); }, withPath(createFailure, path));
    EXPECT_EQ(readFile(path), "schreibgesch\xFCtzt");
    EXPECT_NE(identityOf(path).attributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(entries(), std::set<std::string>{"FILE_ID.DIZ"});
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// A file with one name is replaced by a new one that has the old one's
// attributes; one with two names stays the same file.
TEST_F(DescriptionFileTest, savingKeepsTheAttributesOfTheOldFile)
{
    const struct {
        const char* name;
        DWORD attributes;
        bool secondName;
    } cases[] = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN, false},
        {"hidden and to be archived", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, false},
        {"system", FILE_ATTRIBUTE_SYSTEM, false},
        {"hidden, with a second name", FILE_ATTRIBUTE_HIDDEN, true},
    };
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        const fs::path path = writeFile("FILE_ID.DIZ", "alt");
        std::set<std::string> names{"FILE_ID.DIZ"};
        if (c.secondName) {
            fs::create_hard_link(path, pathOf("zweiter Name"));
            names.insert("zweiter Name");
        }
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), c.attributes));
        const Identity before = identityOf(path);
        ASSERT_EQ(before.attributes & kept, c.attributes & kept) << "this file system keeps no such attribute";

        save("neu", path);
        const Identity after = identityOf(path);
        EXPECT_EQ(readFile(path), "neu");
        EXPECT_EQ(after.attributes & kept, c.attributes & kept);
        EXPECT_EQ(after.index == before.index, c.secondName);
        EXPECT_EQ(entries(), names);
        if (c.secondName) {
            EXPECT_EQ(readFile(pathOf("zweiter Name")), "neu");
        }
    }
}

TEST_F(DescriptionFileTest, devicesAreNeitherLoadedNorSaved)
{
    for (const fs::path device : {L"NUL", L"CON"}) {
        SCOPED_TRACE(utf8(device));
        ASSERT_TRUE(control.setText("bleibt"));
        expectFailure<EFOpenError>([&] { loadFromFile(control, device); }, withPath(openFailure, device));
        expectFailure<EFCreateError>([&] { saveToFile(control, device); }, withPath(createFailure, device));
        EXPECT_EQ(control.text(), "bleibt");
    }
}

// The dialog hands over UTF-16 names; none goes through the ANSI code page.
TEST_F(DescriptionFileTest, namesOutsideTheAnsiCodePageAreLoadedAndSaved)
{
    const fs::path name = L"Gr\u00FC\u00DFe \u03A9\u03BC\u03AD\u03B3\u03B1 \u65E5\u672C.diz";
    const fs::path path = pathOf(name);
    save("Zeile\r\n", path);
    EXPECT_EQ(readFile(path), "Zeile\r\n");
    loadFromFile(control, path);
    EXPECT_EQ(control.text(), "Zeile\r\n");
    EXPECT_EQ(entries(), std::set<std::string>{utf8(name)});

    const fs::path missing = pathOf(L"\u65E5\u672C fehlt.diz");
    expectFailure<EFOpenError>([&] { loadFromFile(control, missing); }, withPath(openFailure, missing));
    EXPECT_NE(withPath(openFailure, missing).find("\xE6\x97\xA5\xE6\x9C\xAC fehlt.diz"), std::string::npos);
}

}  // namespace
