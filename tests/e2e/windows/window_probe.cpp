// What Windows itself says of a top-level window, for the end-to-end tests:
//   window_probe.exe TITLE
// finds the visible window of that title and prints one line
//   style=HEX exstyle=HEX window=LEFT,TOP,WIDTH,HEIGHT client=WIDTH,HEIGHT screen=WIDTH,HEIGHT
// (the frame's rectangle on the screen, the client area's size, the primary
// screen's size); exit code 1 while there is no such window.
#include <windows.h>

#include <cstdio>

namespace {

struct Search {
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK visit(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t title[256];
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) > 0 && lstrcmpW(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 2) {
        std::fputs("usage: window_probe.exe TITLE\n", stderr);
        return 2;
    }
    Search search{argv[1], nullptr};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return 1;
    RECT frame{};
    RECT client{};
    GetWindowRect(search.found, &frame);
    GetClientRect(search.found, &client);
    std::printf("style=%08lx exstyle=%08lx window=%ld,%ld,%ld,%ld client=%ld,%ld screen=%d,%d\n",
                static_cast<unsigned long>(GetWindowLongW(search.found, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongW(search.found, GWL_EXSTYLE)), frame.left, frame.top,
                frame.right - frame.left, frame.bottom - frame.top, client.right, client.bottom,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}
