/*
 * Asks the X server whether a released key is physically down. The xcb functions are looked up at
 * run time, and whenever they, an X11 connection or a usable key code are lacking, the answer is
 * false, meaning a real release.
 */
#include "MemoKeyState.h"

#include <QGuiApplication>
#include <QKeyEvent>

#if QT_CONFIG(xcb)
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct KeymapQuery {
    using Request = xcb_query_keymap_cookie_t (*)(xcb_connection_t*);
    using Reply = xcb_query_keymap_reply_t* (*)(xcb_connection_t*, xcb_query_keymap_cookie_t, xcb_generic_error_t**);

    Request request = nullptr;
    Reply reply = nullptr;
};

// Taken from the libxcb that the platform plugin has loaded, so the program
// needs no X11 library of its own and runs unchanged on other platforms.
const KeymapQuery& keymapQuery()
{
    static const KeymapQuery query = [] {
        KeymapQuery found;
        // RTLD_NOLOAD yields a handle only if the library is already in the process. The handle is
        // never closed, so the function pointers stay valid.
        if (void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
            found.request = reinterpret_cast<KeymapQuery::Request>(dlsym(library, "xcb_query_keymap"));
            found.reply = reinterpret_cast<KeymapQuery::Reply>(dlsym(library, "xcb_query_keymap_reply"));
        }
        return found;
    }();
    return query;
}

}  // namespace

bool isKeyStillDown(const QKeyEvent& release)
{
    const quint32 keycode = release.nativeScanCode();
    // Events the program made itself say nothing about the keyboard, and the key map has bits only
    // for codes up to 255.
    if (!release.spontaneous() || keycode == 0 || keycode > 255)
        return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const KeymapQuery& query = keymapQuery();
    if (!x11 || !query.request || !query.reply)
        return false;
    xcb_connection_t* connection = x11->connection();
    // Waits for the server's reply, which xcb allocates with malloc, hence std::free.
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keys(
        query.reply(connection, query.request(connection), nullptr), &std::free);
    // One bit per key code, eight to a byte: code 38 is bit 6 of byte 4.
    return keys && (keys->keys[keycode / 8] & (1u << (keycode % 8)));
}

#else

bool isKeyStillDown(const QKeyEvent&)
{
    return false;
}

#endif
