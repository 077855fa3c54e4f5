// The least an owner of the clipboard does to serve a large text: the bytes
// already converted (read from standard input) are sent as UTF8_STRING with
// INCR in pieces of the given size, nothing else offered. For
// memo_clipboard.cpp, which times xclip reading from it: what the X server
// and xclip cost by themselves at that piece size.
//
//   clipboard_owner PIECE_BYTES < text
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace {

// Gives the atom for the name, made by the server if new, or XCB_NONE if the request fails. Waits
// for a round trip; xcb hands out replies from malloc, hence free.
xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // Must be above 0 and fit into one request: with 0, also what strtoull makes of a word, the
    // first piece is empty and ends the transfer.
    const std::size_t piece = std::strtoull(argv[1], nullptr, 10);
    const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through this call, not through a null pointer.
    if (xcb_connection_has_error(x))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = atom(x, "CLIPBOARD");
    const xcb_atom_t utf8String = atom(x, "UTF8_STRING");
    const xcb_atom_t targets = atom(x, "TARGETS");
    const xcb_atom_t incr = atom(x, "INCR");
    xcb_set_selection_owner(x, window, clipboard, XCB_CURRENT_TIME);
    // Sent out before "ready" is printed, as xcb holds requests back in a buffer; stdout is
    // flushed as well, since a pipe would hold the line back.
    xcb_flush(x);
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<xcb_window_t, std::pair<xcb_atom_t, std::size_t>> sent;  // requestor: property, bytes sent
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        // The top bit only marks events that came from a client's send request.
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            // The server takes 32 bytes for an event, but this one has 24, so 8 zero bytes fill it
            // up.
            struct {
                xcb_selection_notify_event_t event;
                std::uint8_t padding[8];
            } notify{};
            notify.event = {
                XCB_SELECTION_NOTIFY, 0, 0, request->time, request->requestor, request->selection, request->target,
                request->property};
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8String};
                xcb_change_property(x, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32,
                                    2, offered);
            } else if (request->target == utf8String) {
                // Watching must begin before the INCR property is written, or its deletion, the
                // requestor's signal to start, could be missed.
                const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(x, request->requestor, XCB_CW_EVENT_MASK, &watch);
                const auto size = static_cast<std::uint32_t>(text.size());
                xcb_change_property(x, XCB_PROP_MODE_REPLACE, request->requestor, request->property, incr, 32, 1,
                                    &size);
                sent[request->requestor] = {request->property, 0};
            } else {
                // No property in the answer tells the requestor that this target is refused.
                notify.event.property = XCB_NONE;
            }
            xcb_send_event(x, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            xcb_flush(x);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const auto transfer = sent.find(change->window);
            // The writes below raise this event too, as new values; without the test for a
            // deletion each piece would set off the next before it was read.
            if (transfer != sent.end() && change->atom == transfer->second.first
                && change->state == XCB_PROPERTY_DELETE) {
                // With 10 bytes of text and pieces of 4, the deletions bring 4, 4, 2 and then 0
                // bytes; the empty piece tells the requestor that the text is complete.
                const std::size_t from = transfer->second.second;
                const std::size_t length = std::min(piece, text.size() - from);
                xcb_change_property(x, XCB_PROP_MODE_REPLACE, change->window, change->atom, utf8String, 8,
                                    static_cast<std::uint32_t>(length), text.data() + from);
                transfer->second.second += length;
                if (length == 0)
                    sent.erase(transfer);
                xcb_flush(x);
            }
        }
        // request and change point into this block, so it is freed last.
        std::free(event);
    }
    return 0;
}
