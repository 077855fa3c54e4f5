// Another program reading a selection as the end-to-end tests need one:
//
//   clipboard_reader SELECTION TARGET [PAUSE_AFTER]
//
// Writes what the owner sends to standard output and, on standard error, how
// many pieces it came in ("pieces N"). With PAUSE_AFTER, it says "paused" on
// standard error after taking that many pieces and waits for a line on
// standard input before it asks for the next, so a test can hold a transfer
// open or kill the reader in the middle of one.
#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

[[noreturn]] void fail(const char* why)
{
    std::fprintf(stderr, "clipboard_reader: %s\n", why);
    std::exit(1);
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    if (!reply)
        fail("no atom");
    return reply->atom;
}

// The next event of the type, waiting up to 20 s for it.
Reply<xcb_generic_event_t> await(xcb_connection_t* x, int type)
{
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == type)
                return {event, &std::free};
            std::free(event);
        }
        pollfd connection{xcb_get_file_descriptor(x), POLLIN, 0};
        if (poll(&connection, 1, 20000) <= 0)
            fail("no answer from the owner");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        fail("usage: clipboard_reader SELECTION TARGET [PAUSE_AFTER]");
    const long pauseAfter = argc > 3 ? std::atol(argv[3]) : 0;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        fail("no display");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t property = atom(x, "CLIPBOARD_READER");
    const xcb_atom_t incr = atom(x, "INCR");
    xcb_convert_selection(x, window, atom(x, argv[1]), atom(x, argv[2]), property, XCB_CURRENT_TIME);
    xcb_flush(x);
    const auto notify = await(x, XCB_SELECTION_NOTIFY);
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE)
        fail("refused");

    auto read = [&] {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, ~0u / 4),
                                   nullptr),
            &std::free);
        if (!reply)
            fail("no property");
        return reply;
    };
    auto reply = read();
    long pieces = 0;
    if (reply->type != incr) {
        std::fwrite(xcb_get_property_value(reply.get()), 1, xcb_get_property_value_length(reply.get()), stdout);
        ++pieces;
    } else {
        // Deleting the announcement asks for the first piece; a piece of
        // nothing ends the transfer.
        for (;;) {
            xcb_delete_property(x, window, property);
            xcb_flush(x);
            for (;;) {
                const auto event = await(x, XCB_PROPERTY_NOTIFY);
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (change->atom == property && change->state == XCB_PROPERTY_NEW_VALUE)
                    break;
            }
            reply = read();
            const int length = xcb_get_property_value_length(reply.get());
            if (length == 0)
                break;
            std::fwrite(xcb_get_property_value(reply.get()), 1, static_cast<std::size_t>(length), stdout);
            if (++pieces == pauseAfter) {
                std::fprintf(stderr, "paused\n");
                char line[16];
                if (!std::fgets(line, sizeof line, stdin))
                    fail("not resumed");
            }
        }
        xcb_delete_property(x, window, property);
        xcb_flush(x);
    }
    std::fprintf(stderr, "pieces %ld\n", pieces);
    xcb_disconnect(x);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
