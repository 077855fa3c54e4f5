/*
 * Talks to the X server through Qt's own xcb connection. request sends the root window a client
 * message that names the window; the window manager's answer comes later as a property change,
 * which isAnnouncement picks out of the native events. Without an X11 connection nothing is sent
 * and no event matches.
 */
#include "FrameExtents.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name)
{
    // The 0 creates a missing atom, so the cached value holds even if nobody has used the name
    // yet.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, name.size(), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// One X connection per process: the atoms are looked up once.
xcb_atom_t extentsAtom()
{
    static const xcb_atom_t extents = connection() ? atom(connection(), "_NET_FRAME_EXTENTS")
                                                   : xcb_atom_t(XCB_ATOM_NONE);
    return extents;
}

}  // namespace

namespace FrameExtents {

void request(QWidget& window)
{
    xcb_connection_t* x = connection();
    if (!x)
        return;
    static const xcb_atom_t requestAtom = atom(x, "_NET_REQUEST_FRAME_EXTENTS");
    extentsAtom();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // winId() creates the native window if there is none yet.
    message.window = xcb_window_t(window.winId());
    message.type = requestAtom;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests; the flush sends this one now.
    xcb_flush(x);
}

bool isAnnouncement(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client: 156 & 127 is 28, a property notify.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    // The window is not compared, so a change on any window counts.
    return extentsAtom() != XCB_ATOM_NONE && property->atom == extentsAtom();
}

}  // namespace FrameExtents
