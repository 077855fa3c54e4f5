#include "SelectionServer.h"

#include "TextOffer.h"
#include "Windows1252.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The source bytes converted for one piece. The X server hands a reply to
// the reader through its socket's buffer (some 200 KB) and after each write
// moves what is left to the front, so a piece costs it time in proportion
// to the square of its size; pieces far below that size cost round trips.
// 100 MB read by xclip took least time in pieces of 1 to 2 MB.
constexpr std::size_t pieceBytes = std::size_t{2} << 20;
// A byte becomes at most three of UTF-8.
constexpr std::size_t largestGrowth = 3;
// As Qt's own: a reader that takes no piece for this long has gone or stopped.
constexpr int readerTimeoutMs = 5000;

// XFixes' SelectionNotify in the protocol's layout, the one event of it read
// here (it says when Qt became the owner, which requests must not predate).
struct XFixesSelectionNotify {
    std::uint8_t responseType;
    std::uint8_t subtype;
    std::uint16_t sequence;
    xcb_window_t window;
    xcb_window_t owner;
    xcb_atom_t selection;
    xcb_timestamp_t timestamp;
    xcb_timestamp_t selectionTimestamp;
};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

enum class Encoding { Utf8, Latin1 };

struct Transfer {
    xcb_window_t window = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t type = XCB_NONE;
    Encoding encoding = Encoding::Utf8;
    std::shared_ptr<const std::string> bytes;
    std::size_t converted = 0;  // source bytes in the pieces so far
    std::unique_ptr<char[]> piece;
    std::size_t pieceSize = 0;  // the piece to send next; 0: the end
    QTimer timeout;
};

class Server final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Server(xcb_connection_t* connection);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool serve(const xcb_selection_request_event_t& request);
    void sendPiece(Transfer& transfer);
    void convertPiece(Transfer& transfer);
    void drop(const Transfer* transfer, bool windowExists);
    Transfer* find(xcb_window_t window, xcb_atom_t property);

    xcb_connection_t* x;
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t text = XCB_NONE;
    xcb_atom_t textPlain = XCB_NONE;
    xcb_atom_t textPlainUtf8 = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t clipTemporary = XCB_NONE;
    int xfixesEvent = -1;
    // Qt sends in pieces only what exceeds one request; so does this.
    std::size_t largestRequest = 0;
    std::size_t sourcePiece = 0;
    struct Owner {
        xcb_window_t window = XCB_NONE;
        xcb_timestamp_t since = 0;
    };
    std::array<Owner, 2> owners;  // CLIPBOARD, PRIMARY
    std::list<std::unique_ptr<Transfer>> transfers;
};

Server::Server(xcb_connection_t* connection)
    : x(connection)
{
    constexpr std::array<std::string_view, 7> names = {
        "CLIPBOARD", "UTF8_STRING", "TEXT", "text/plain", "text/plain;charset=utf-8", "INCR", "CLIP_TEMPORARY"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(x, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());
    constexpr std::string_view xfixes = "XFIXES";
    const xcb_query_extension_cookie_t xfixesCookie = xcb_query_extension(x, xfixes.size(), xfixes.data());
    std::array<xcb_atom_t*, names.size()> atoms = {&clipboard,     &utf8String, &text,         &textPlain,
                                                   &textPlainUtf8, &incr,       &clipTemporary};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x, cookies[i], nullptr), &std::free);
        *atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    }
    const Reply<xcb_query_extension_reply_t> xfixesReply(xcb_query_extension_reply(x, xfixesCookie, nullptr),
                                                         &std::free);
    if (xfixesReply && xfixesReply->present)
        xfixesEvent = xfixesReply->first_event;

    const std::size_t setupLength = xcb_get_setup(x)->maximum_request_length;
    const std::size_t length = xcb_get_maximum_request_length(x);
    largestRequest = length * 4 - sizeof(xcb_change_property_request_t) - (length > setupLength ? 4 : 0);
    sourcePiece = std::min(pieceBytes, largestRequest / largestGrowth);
}

bool Server::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (type == xfixesEvent) {
        const auto* notify = static_cast<const XFixesSelectionNotify*>(message);
        const std::size_t index = notify->selection == clipboard ? 0 : notify->selection == XCB_ATOM_PRIMARY ? 1 : 2;
        if (index < owners.size())
            owners[index] = {notify->owner, notify->selectionTimestamp};
        return false;
    }
    switch (type) {
    case XCB_SELECTION_REQUEST: return serve(*static_cast<const xcb_selection_request_event_t*>(message));
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        Transfer* transfer = find(notify->window, notify->atom);
        if (!transfer)
            return false;
        if (notify->state == XCB_PROPERTY_DELETE)
            sendPiece(*transfer);
        return true;
    }
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t window = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        for (Transfer* transfer; (transfer = find(window, XCB_NONE));)
            drop(transfer, false);
        return false;
    }
    default: return false;
    }
}

// Anything but a large text offer asked for in one of its text formats is
// left to Qt, and so is every request Qt would refuse.
bool Server::serve(const xcb_selection_request_event_t& request)
{
    if (QCoreApplication::closingDown())  // Qt hands the clipboard to a manager then, in one piece
        return false;
    const std::size_t index = request.selection == clipboard ? 0 : request.selection == XCB_ATOM_PRIMARY ? 1 : 2;
    if (index >= owners.size())
        return false;
    Encoding encoding = Encoding::Utf8;
    if (request.target == XCB_ATOM_STRING || request.target == text)
        encoding = Encoding::Latin1;
    else if (request.target != utf8String && request.target != textPlain && request.target != textPlainUtf8)
        return false;
    if (request.property == XCB_NONE || request.property == clipTemporary)
        return false;
    const Owner& owner = owners[index];
    if (owner.window == XCB_NONE || owner.window != request.owner
        || (request.time != XCB_CURRENT_TIME && request.time < owner.since))
        return false;
    const auto* offer = dynamic_cast<const TextOffer*>(
        QGuiApplication::clipboard()->mimeData(index == 0 ? QClipboard::Clipboard : QClipboard::Selection));
    std::shared_ptr<const std::string> bytes = offer ? offer->bytes() : nullptr;
    if (!bytes)
        return false;
    const std::size_t size = encoding == Encoding::Utf8 ? windows1252::utf8LengthWithLineFeeds(*bytes)
                                                        : windows1252::utf16LengthWithLineFeeds(*bytes);
    if (size <= largestRequest)
        return false;

    if (Transfer* earlier = find(request.requestor, request.property))
        drop(earlier, true);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, request.requestor, XCB_CW_EVENT_MASK, &events);
    // A lower bound of the size; none where a reader could take it for a negative one.
    const std::uint32_t announced = size <= std::numeric_limits<std::int32_t>::max() ? std::uint32_t(size) : 0;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, request.requestor, request.property, incr, 32, 1, &announced);
    struct {
        xcb_selection_notify_event_t event;
        std::uint8_t padding[32 - sizeof(xcb_selection_notify_event_t)];
    } notify{};
    notify.event.response_type = XCB_SELECTION_NOTIFY;
    notify.event.time = request.time;
    notify.event.requestor = request.requestor;
    notify.event.selection = request.selection;
    notify.event.target = request.target;
    notify.event.property = request.property;
    xcb_send_event(x, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(x);

    auto& transfer = *transfers.emplace_back(std::make_unique<Transfer>());
    transfer.window = request.requestor;
    transfer.property = request.property;
    transfer.type = request.target;
    transfer.encoding = encoding;
    transfer.bytes = std::move(bytes);
    transfer.piece = std::make_unique_for_overwrite<char[]>(sourcePiece * largestGrowth);
    transfer.timeout.setSingleShot(true);
    transfer.timeout.setInterval(readerTimeoutMs);
    // Dropped after the timer's signal, which must not delete its own timer.
    QObject::connect(&transfer.timeout, &QTimer::timeout, this, [this, t = &transfer] {
        QMetaObject::invokeMethod(
            this,
            [this, t] {
                if (std::any_of(transfers.begin(), transfers.end(), [t](const auto& each) { return each.get() == t; }))
                    drop(t, true);
            },
            Qt::QueuedConnection);
    });
    transfer.timeout.start();
    convertPiece(transfer);
    return true;
}

// The reader has taken the last piece: the next one, made while it read
// that, goes at once, and the one after it is made while it reads.
void Server::sendPiece(Transfer& transfer)
{
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, transfer.window, transfer.property, transfer.type, 8,
                        static_cast<std::uint32_t>(transfer.pieceSize), transfer.piece.get());
    if (transfer.pieceSize == 0) {
        drop(&transfer, true);
        return;
    }
    xcb_flush(x);
    transfer.timeout.start();
    convertPiece(transfer);
}

void Server::convertPiece(Transfer& transfer)
{
    const std::string_view bytes = *transfer.bytes;
    const std::size_t from = transfer.converted;
    std::size_t to = std::min(bytes.size(), from + sourcePiece);
    // A CR LF is one LF: never split.
    if (to < bytes.size() && to - from > 1 && bytes[to - 1] == '\r' && bytes[to] == '\n')
        --to;
    const std::string_view piece = bytes.substr(from, to - from);
    transfer.pieceSize = transfer.encoding == Encoding::Utf8
                             ? windows1252::toUtf8WithLineFeeds(piece, transfer.piece.get())
                             : windows1252::toLatin1WithLineFeeds(piece, transfer.piece.get());
    transfer.converted = to;
}

void Server::drop(const Transfer* transfer, bool windowExists)
{
    const xcb_window_t window = transfer->window;
    transfers.remove_if([transfer](const std::unique_ptr<Transfer>& each) { return each.get() == transfer; });
    if (windowExists && !find(window, XCB_NONE)) {
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &none);
    }
    xcb_flush(x);
}

// XCB_NONE as the property: any transfer to the window.
Transfer* Server::find(xcb_window_t window, xcb_atom_t property)
{
    for (const std::unique_ptr<Transfer>& transfer : transfers) {
        if (transfer->window == window && (property == XCB_NONE || transfer->property == property))
            return transfer.get();
    }
    return nullptr;
}

}  // namespace

namespace SelectionServer {

void serveLargeTextOffers()
{
    static bool installed = false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (installed || !x11 || !x11->connection())
        return;
    installed = true;
    // A child of the application goes before the platform's clipboard does.
    auto* server = new Server(x11->connection());
    server->setParent(qGuiApp);
    qGuiApp->installNativeEventFilter(server);
}

}  // namespace SelectionServer
