// Time from a key sent through XTest to the first change of a window's pixels
// that is wider than a caret, seen as a Damage notification of the X server,
// so no polling interval is in the figure.
//
//   first_key <window id> <rounds> <before each round>...
//
// Each round does the next of the befores given (cycling), waits until the
// window has been quiet for 300 ms, then types x and prints the milliseconds
// until the window changed. A before is a list of steps separated by blanks:
//   -                    nothing
//   ctrl+End             a key or a combination
//   click:X,Y            a left click at a point of the window
//   thumb:X,Y,W,H:F      drag the thumb of the vertical scroll bar on the right
//                        of the text area at X,Y (W by H) so that its middle
//                        lands at the fraction F of its way down the track
// Pointer steps move the pointer as a user would; none of them is in the time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Display* display = nullptr;
Window window = 0;
int damageEvent = 0;

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "first_key: %s\n", message.c_str());
    std::exit(1);
}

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

// --- the pointer ---

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Moves the pointer to a point of the window; the screen sees a motion, as a
// hand would make it, in a few steps from where the pointer is.
void pointerTo(int x, int y, int steps = 1)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    Window root = 0;
    int fromX = 0;
    int fromY = 0;
    int ignored = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &fromX, &fromY, &ignored, &ignored, &mask);
    for (int step = 1; step <= steps; ++step) {
        XTestFakeMotionEvent(display, DefaultScreen(display), fromX + (rootX - fromX) * step / steps,
                             fromY + (rootY - fromY) * step / steps, CurrentTime);
        XFlush(display);
        if (step < steps)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSync(display, False);
}

void button(bool down)
{
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
}

// The window's pixels in a rectangle, one value per pixel.
class Pixels {
public:
    explicit Pixels(Rect area)
        : m_area(area)
        , m_image(XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap))
    {
        if (m_image == nullptr)
            fail("cannot read the window's pixels");
    }
    ~Pixels() { XDestroyImage(m_image); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    // x and y in the window's coordinates.
    unsigned long at(int x, int y) const { return XGetPixel(m_image, x - m_area.x, y - m_area.y); }

private:
    Rect m_area;
    XImage* m_image;
};

// The scroll bar at the right edge of a text area, as its pixels show it.
struct ScrollBar {
    int centerX = 0;
    int trackTop = 0;     // below the arrow button
    int trackBottom = 0;  // above the arrow button
    int thumbTop = 0;
    int thumbBottom = 0;
};

// The text area's frame ends where its background begins (seen at the left of
// the middle row, left of any text); the bar lies between the background and
// the frame on the right. Its arrow buttons are about as high as it is wide;
// between them the track shows one colour except where the thumb is.
ScrollBar findScrollBar(Rect area)
{
    const Pixels pixels(area);
    const int middle = area.y + area.height / 2;
    int frame = 0;
    while (frame < area.width / 2 && pixels.at(area.x + frame, middle) == pixels.at(area.x, middle))
        ++frame;
    while (frame < area.width / 2 && pixels.at(area.x + frame, middle) != pixels.at(area.x + frame + 1, middle))
        ++frame;
    const unsigned long background = pixels.at(area.x + frame, middle);
    const int right = area.x + area.width - 1 - frame;
    int left = right;
    while (left > area.x + area.width / 2 && pixels.at(left - 1, middle) != background)
        --left;
    const int width = right - left + 1;
    if (width < 8 || width > 40)
        fail("no scroll bar at the right of the text area");

    ScrollBar bar;
    bar.centerX = (left + right) / 2;
    bar.trackTop = area.y + frame + width;
    bar.trackBottom = area.y + area.height - 1 - frame - width;
    std::map<unsigned long, int> counts;
    for (int y = bar.trackTop; y <= bar.trackBottom; ++y)
        ++counts[pixels.at(bar.centerX, y)];
    unsigned long track = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            track = colour;
            most = count;
        }
    // The longest run of other colours is the thumb.
    for (int y = bar.trackTop; y <= bar.trackBottom;) {
        if (pixels.at(bar.centerX, y) == track) {
            ++y;
            continue;
        }
        const int top = y;
        while (y <= bar.trackBottom && pixels.at(bar.centerX, y) != track)
            ++y;
        if (y - top > bar.thumbBottom - bar.thumbTop) {
            bar.thumbTop = top;
            bar.thumbBottom = y;
        }
    }
    if (bar.thumbBottom - bar.thumbTop < 4)
        fail("no thumb in the scroll bar");
    return bar;
}

int thumbMiddle(const ScrollBar& bar)
{
    return (bar.thumbTop + bar.thumbBottom) / 2;
}

void dragThumb(Rect area, double fraction)
{
    const ScrollBar bar = findScrollBar(area);
    const int half = (bar.thumbBottom - bar.thumbTop) / 2;
    const int target = bar.trackTop + half
                       + static_cast<int>(std::lround(fraction * (bar.trackBottom - bar.trackTop - 2 * half)));
    pointerTo(bar.centerX, thumbMiddle(bar));
    button(true);
    pointerTo(bar.centerX, target, 8);
    button(false);
    awaitQuiet();
    const ScrollBar moved = findScrollBar(area);
    if (std::abs(thumbMiddle(moved) - target) > 3)
        fail("the thumb went to " + std::to_string(thumbMiddle(moved)) + ", not to " + std::to_string(target));
}

void click(int x, int y)
{
    pointerTo(x, y);
    button(true);
    button(false);
}

void perform(const std::string& step)
{
    Rect area;
    double fraction = 0;
    int x = 0;
    int y = 0;
    if (step == "-")
        return;
    if (std::sscanf(step.c_str(), "thumb:%d,%d,%d,%d:%lf", &area.x, &area.y, &area.width, &area.height, &fraction) == 5)
        dragThumb(area, fraction);
    else if (std::sscanf(step.c_str(), "click:%d,%d", &x, &y) == 2)
        click(x, y);
    else
        sendCombination(step);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (display = XOpenDisplay(nullptr)) == nullptr) {
        std::fprintf(stderr, "usage: first_key <window id> <rounds> <before each round>...\n");
        return 2;
    }
    int damageError = 0;
    int ignored = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)
        || !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 2;
    }
    window = std::strtoul(argv[1], nullptr, 0);
    const int rounds = std::atoi(argv[2]);
    XDamageCreate(display, window, XDamageReportRawRectangles);
    for (int round = 0; round < rounds; ++round) {
        std::stringstream before(argv[3 + round % (argc - 3)]);
        for (std::string step; before >> step;)
            perform(step);
        awaitQuiet();
        const Clock::time_point sent = Clock::now();
        sendCombination("x");
        // Wider than a caret: the blinking caret alone does not count.
        if (!awaitDamage(sent + std::chrono::seconds(10), 4))
            fail("no change within 10 s");
        std::printf("%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    XCloseDisplay(display);
    return 0;
}
