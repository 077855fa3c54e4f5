// kladdo.exe's manifest as Windows itself reads it: an activation context
// made from the program file's resource, queried through the system.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ActCtxRelease {
    void operator()(HANDLE context) const { ReleaseActCtx(context); }
};
using ActCtx = std::unique_ptr<void, ActCtxRelease>;

// CreateActCtxW reports failure as INVALID_HANDLE_VALUE, which is not null. It becomes null here
// so that a test can check the pointer as a bool, and so that the deleter, which unique_ptr skips
// for null, is not run on an invalid handle.
ActCtx programContext()
{
    ACTCTXW request{};
    request.cbSize = sizeof request;
    // Marks lpResourceName as filled in; without the flag Windows does not look at that field.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = KLADDO_EXE;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    return ActCtx(context == INVALID_HANDLE_VALUE ? nullptr : context);
}

// Asks twice: the first call passes no buffer and just stores the needed size, the second fills a
// buffer of that size. The result is empty if either step gives nothing. The API takes subInstance
// as a non-const pointer although it is input here, hence the cast.
std::vector<unsigned char> query(HANDLE context, ULONG infoClass, const void* subInstance = nullptr)
{
    SIZE_T size = 0;
    QueryActCtxW(0, context, const_cast<void*>(subInstance), infoClass, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !QueryActCtxW(0, context, const_cast<void*>(subInstance), infoClass, buffer.data(), size, &size))
        buffer.clear();
    return buffer;
}

// A missing setting, or a value that does not fit the 256 characters, comes back as "(none)",
// which then shows up in the message of the failed comparison.
std::wstring setting(HANDLE context, const wchar_t* nameSpace, const wchar_t* name)
{
    wchar_t value[256] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, nameSpace, name, value, std::size(value), &written))
        return L"(none)";
    return value;
}

// The layout of Windows 10 and of Wine, newer than mingw's header: each
// element also holds the highest version the program was tested on.
struct CompatibilityElement {
    GUID Id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
    ULONGLONG MaxVersionTested;
};
// Elements is declared with one entry but stands for ElementCount entries in a row, so the size of
// this type does not tell how long the queried data is.
struct CompatibilityInformation {
    DWORD ElementCount;
    CompatibilityElement Elements[1];
};

}  // namespace

TEST(ManifestTest, namesTheProgramAndItsVersion)
{
    const ActCtx context = programContext();
    ASSERT_TRUE(context) << "kladdo.exe has no manifest that Windows takes (error " << GetLastError() << ")";
    const DWORD rootAssembly = 1;
    const std::vector<unsigned char> info = query(context.get(), AssemblyDetailedInformationInActivationContext,
                                                  &rootAssembly);
    ASSERT_FALSE(info.empty());
    // The identity pointer leads into info's buffer, so the text is copied out while info is
    // alive.
    const std::wstring identity = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(info.data())
                                      ->lpAssemblyEncodedAssemblyIdentity;
    EXPECT_NE(identity.find(L"Kladdo-Entwickler.Kladdo"), std::wstring::npos) << identity;
    EXPECT_NE(identity.find(L"version=\"1.0.0.0\""), std::wstring::npos) << identity;
    EXPECT_NE(identity.find(L"processorArchitecture=\"amd64\""), std::wstring::npos) << identity;
}

TEST(ManifestTest, declaresWindows7To11)
{
    const ActCtx context = programContext();
    ASSERT_TRUE(context);
    const std::vector<unsigned char> info = query(context.get(), CompatibilityInformationInActivationContext);
    ASSERT_FALSE(info.empty());
    const auto* compatibility = reinterpret_cast<const CompatibilityInformation*>(info.data());
    // The loop below trusts ElementCount, so the buffer must hold that many elements. Four
    // elements of 32 bytes after an 8 byte start need at least 136 bytes.
    ASSERT_GE(info.size(), offsetof(CompatibilityInformation, Elements)
                               + compatibility->ElementCount * sizeof(CompatibilityElement));
    std::vector<std::wstring> systems;
    for (DWORD i = 0; i < compatibility->ElementCount; ++i) {
        // The list can also hold elements that do not name an operating system.
        if (compatibility->Elements[i].Type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            continue;
        // A GUID in braces takes 38 characters plus the terminator, so 40 are enough.
        wchar_t text[40] = {};
        StringFromGUID2(compatibility->Elements[i].Id, text, std::size(text));
        systems.push_back(text);
    }
    // The comparison is by position, so a changed order in the manifest fails as well as a missing
    // or additional system.
    const std::vector<std::wstring> expected = {
        L"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // 10 and 11
        L"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // 8.1
        L"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // 8
        L"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // 7
    };
    EXPECT_EQ(systems, expected);
}

TEST(ManifestTest, isDpiAwarePerMonitorAndRunsAsTheUser)
{
    const ActCtx context = programContext();
    ASSERT_TRUE(context);
    // Windows versions that know dpiAwareness prefer it over the older dpiAware, so both settings
    // are checked, each in its own namespace.
    EXPECT_EQ(setting(context.get(), L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(setting(context.get(), L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              L"true/pm");

    const std::vector<unsigned char> info = query(context.get(), RunlevelInformationInActivationContext);
    ASSERT_FALSE(info.empty());
    const auto* runLevel = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(info.data());
    EXPECT_EQ(runLevel->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel->UiAccess, 0u);
}
