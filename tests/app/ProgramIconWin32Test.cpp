// kladdo.exe's icon as Windows itself reads it from the program file: the
// icon group MAINICON holds a 32 and a 16 pixel image, and each size Windows
// asks for comes back pixel for pixel as drawn, the small one not scaled down.

#include <QImage>
#include <QString>

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

struct ModuleRelease {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleRelease>;

// Maps the program as data: its resources can be found, but none of its code runs. Failure is a
// null handle, which the test checks and the deleter is not called for.
Module programFile()
{
    return Module(LoadLibraryExW(KLADDO_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

#pragma pack(push, 2)
// Mirrors the resource's bytes, so the packing matters: an entry takes 14 bytes, while default
// alignment would pad it to 16 and every entry after the first would be read from the wrong place.
struct GroupEntry {
    BYTE width;
    BYTE height;
    BYTE colors;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

// The sizes of the images in an icon group resource.
std::set<int> groupSizes(HMODULE module, const wchar_t* name)
{
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(14));   // RT_GROUP_ICON
    if (!found)
        return {};
    const auto* header = static_cast<const GroupHeader*>(LockResource(LoadResource(module, found)));
    if (!header)
        return {};
    // The entries follow directly after the 6 byte header.
    const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);
    std::set<int> sizes;
    // The width is a single byte that cannot hold 256, so 0 stands for it. The set counts a size
    // once even if it is present in several colour depths.
    for (WORD i = 0; i < header->count; ++i)
        sizes.insert(entries[i].width == 0 ? 256 : entries[i].width);
    return sizes;
}

// The icon as Windows draws it: its colours where its mask is clear,
// transparent where the mask is set.
QImage asDrawn(HICON icon, int size)
{
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete.
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {};
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;   // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> colors(static_cast<std::size_t>(size * size));
    std::vector<DWORD> mask(colors.size());
    HDC screen = GetDC(nullptr);
    // GetDIBits returns the number of rows it copied, so anything but size rows counts as a
    // failure. An icon without a colour bitmap is refused as well.
    const bool read = info.hbmColor
                      && GetDIBits(screen, info.hbmColor, 0, size, colors.data(), &format, DIB_RGB_COLORS) == size
                      && GetDIBits(screen, info.hbmMask, 0, size, mask.data(), &format, DIB_RGB_COLORS) == size;
    ReleaseDC(nullptr, screen);
    // Freed before the result is checked, so that the failing path does not leak them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (!read)
        return {};
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto at = static_cast<std::size_t>(y * size + x);
            // The top byte from GetDIBits is no reliable alpha, so it is ignored in the mask and
            // set to opaque in the colour: 0x00FF0000 becomes 0xFFFF0000 where the mask is clear,
            // and 0 where it is set.
            image.setPixel(x, y, (mask[at] & 0xffffff) ? 0 : (colors[at] | 0xff000000));
        }
    return image;
}

// A fully transparent pixel may still carry a colour. It is set to 0, the value asDrawn gives such
// pixels, so that the exact comparison does not trip over colours nobody sees.
QImage asMasked(const QString& path)
{
    QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                image.setPixel(x, y, 0);
    return image;
}

TEST(ProgramIconTest, holdsBothDrawingsAndWindowsTakesEachAtItsSize)
{
    const Module module = programFile();
    ASSERT_TRUE(module) << "cannot read " << QString::fromWCharArray(KLADDO_EXE).toStdString();
    EXPECT_EQ(groupSizes(module.get(), L"MAINICON"), (std::set<int>{16, 32}));

    for (const auto& [size, drawing] :
         {std::pair{32, ":/icons/MAINICON.xpm"}, std::pair{16, ":/icons/MAINICON-16.xpm"}}) {
        SCOPED_TRACE(size);
        HICON icon = static_cast<HICON>(LoadImageW(module.get(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_TRUE(icon);
        const QImage drawn = asDrawn(icon, size);
        // The pixels are already copied, and a failing assertion below would leave the test before
        // a later cleanup.
        DestroyIcon(icon);
        // Also stops at the null image that asDrawn returns on failure, before any pixel is read
        // from it.
        ASSERT_EQ(drawn.size(), QSize(size, size));
        const QImage expected = asMasked(QString::fromLatin1(drawing));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
    }
}

}  // namespace
