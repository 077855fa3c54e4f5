// Time from a key sent through XTest to the first change of a window's pixels
// that is wider than a caret, seen as a Damage notification of the X server,
// so no polling interval is in the figure.
//
//   first_key <window id> <rounds> <key before each round>...
//
// Each round sends the next of the keys given (cycling; "-" for none, a
// combination like ctrl+End), waits until the window has been quiet for
// 300 ms, then types x and prints the milliseconds until the window changed.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Display* display = nullptr;
int damageEvent = 0;

void sendCombination(const std::string& combination)
{
    std::vector<KeyCode> codes;
    std::stringstream parts(combination);
    for (std::string name; std::getline(parts, name, '+');) {
        const KeySym symbol = name == "ctrl"    ? XK_Control_L
                              : name == "shift" ? XK_Shift_L
                                                : XStringToKeysym(name.c_str());
        codes.push_back(XKeysymToKeycode(display, symbol));
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XFlush(display);
}

// The next damage wider than minimumWidth before the deadline; false at the deadline.
bool awaitDamage(Clock::time_point deadline, int minimumWidth)
{
    while (true) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (damage.area.width > minimumWidth)
                    return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
    }
}

void awaitQuiet()
{
    while (awaitDamage(Clock::now() + std::chrono::milliseconds(300), 0)) {}
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (display = XOpenDisplay(nullptr)) == nullptr) {
        std::fprintf(stderr, "usage: first_key <window id> <rounds> <key before each round>...\n");
        return 2;
    }
    int damageError = 0;
    int ignored = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)
        || !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int rounds = std::atoi(argv[2]);
    XDamageCreate(display, window, XDamageReportRawRectangles);
    for (int round = 0; round < rounds; ++round) {
        const std::string before = argv[3 + round % (argc - 3)];
        if (before != "-")
            sendCombination(before);
        awaitQuiet();
        const Clock::time_point sent = Clock::now();
        sendCombination("x");
        // Wider than a caret: the blinking caret alone does not count.
        if (!awaitDamage(sent + std::chrono::seconds(10), 4)) {
            std::fprintf(stderr, "no change within 10 s\n");
            return 1;
        }
        std::printf("%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    XCloseDisplay(display);
    return 0;
}
