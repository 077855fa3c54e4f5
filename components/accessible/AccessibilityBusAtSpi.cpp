#include "AccessibilityBus.h"

#include "MemoAccessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString bridgePath = QStringLiteral("/org/a11y/atspi/accessible");

// One element of Text.GetBoundedRanges' answer, signature (iisv).
struct TextRange {
    int start = 0;
    int end = 0;
    QString content;
    QDBusVariant data;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TextRange& range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.content << range.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TextRange& range)
{
    argument.beginStructure();
    argument >> range.start >> range.end >> range.content >> range.data;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(TextRange)

namespace {

enum CoordinateType : uint { screenCoordinates = 0, windowCoordinates = 1, parentCoordinates = 2 };

QAccessibleInterface* addressed(const QDBusMessage& message)
{
    const QString path = message.path();
    if (!path.startsWith(bridgePath + QLatin1Char('/')))
        return nullptr;
    bool number = false;
    const QAccessible::Id id = QStringView(path).sliced(bridgePath.size() + 1).toUInt(&number);
    return number ? QAccessible::accessibleInterface(id) : nullptr;
}

// The window or dialog around an object, as the bridge finds it for window coordinates.
QAccessibleInterface* windowOf(QAccessibleInterface* accessible)
{
    while (accessible && accessible->role() != QAccessible::Window && accessible->role() != QAccessible::Dialog)
        accessible = accessible->parent();
    return accessible;
}

QPoint originOf(QAccessibleInterface* accessible, uint coordinateType)
{
    QAccessibleInterface* origin = nullptr;
    if (coordinateType == windowCoordinates)
        origin = windowOf(accessible);
    else if (coordinateType == parentCoordinates)
        origin = accessible->parent();
    return origin ? origin->rect().topLeft() : QPoint();
}

QRect fromScreen(QAccessibleInterface* accessible, QRect rect, uint coordinateType)
{
    return rect.translated(-originOf(accessible, coordinateType));
}

// Text.GetRangeExtents with the bridge's answer: the union of the character
// rectangles of [start, end], but clamped to the text and, for the text area,
// found row by row.
QList<QVariant> rangeExtents(QAccessibleInterface* accessible, int start, int end, uint coordinateType)
{
    QAccessibleTextInterface* text = accessible->textInterface();
    const int length = text->characterCount();
    if (end == -1)
        end = length;
    if (end <= start)
        return {-1, -1, 0, 0};
    QRect rect;
    if (auto* memo = dynamic_cast<MemoAccessible*>(accessible)) {
        rect = memo->rangeRect(start, end);
    } else {
        for (int offset = std::max(start, 0); offset <= std::min(end, length); ++offset)
            rect |= text->characterRect(offset);
    }
    rect = fromScreen(accessible, rect, coordinateType);
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Text.GetBoundedRanges, which the bridge answers with a list it cannot send,
// so that the caller waits in vain for its timeout.
QList<TextRange> boundedRanges(QAccessibleInterface* accessible, const QList<QVariant>& arguments)
{
    QList<TextRange> ranges;
    auto* memo = dynamic_cast<MemoAccessible*>(accessible);
    if (!memo)
        return ranges;
    // Far beyond any screen, and no sum of two overflows.
    const auto bounded = [&](int index, int lowest) { return std::clamp(arguments[index].toInt(), lowest, 1 << 28); };
    const QRect area = QRect(bounded(0, -(1 << 28)), bounded(1, -(1 << 28)), bounded(2, 0), bounded(3, 0))
                           .translated(originOf(accessible, arguments[4].toUInt()));
    for (const auto& [start, end] : memo->boundedRanges(area, arguments[5].toInt(), arguments[6].toInt()))
        ranges.append({start, end, memo->text(start, end), QDBusVariant(QString())});
    return ranges;
}

// EditableText.CopyText and CutText: the bridge copies [start, end) but
// deletes the range as the text area selects it, so a reversed range would be
// deleted without being copied. Here both take the same range, in either
// order, as far as one answer of the text reaches.
bool copyText(QAccessibleInterface* accessible, int start, int end, bool cut)
{
    QAccessibleTextInterface* text = accessible->textInterface();
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    if (!text || (cut && !editable))
        return false;
    const int length = text->characterCount();
    // The text area never deletes half a CR LF: an end inside one moves back to its CR.
    const auto insidePair = [&](int at) {
        return at > 0 && at < length && text->text(at - 1, at + 1) == QLatin1String("\r\n");
    };
    start = std::clamp(start, 0, length);
    end = end == -1 ? length : std::clamp(end, 0, length);
    if (end < start)
        std::swap(start, end);
    start -= insidePair(start) ? 1 : 0;
    end -= insidePair(end) ? 1 : 0;
    QString copied = text->text(start, end);
    end = start + static_cast<int>(copied.size());
    if (insidePair(end)) {
        --end;
        copied.chop(1);
    }
    if (cut)
        editable->deleteText(start, end);
    QGuiApplication::clipboard()->setText(copied);
    return true;
}

class BusGuard : public QDBusVirtualObject {
public:
    BusGuard(QDBusVirtualObject* bridge)
        : QDBusVirtualObject(bridge)
        , bridge(bridge)
    {
    }

    QString introspect(const QString& path) const override { return bridge->introspect(path); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        if (message.interface() == QLatin1String("org.a11y.atspi.Text")
            && message.member() == QLatin1String("GetRangeExtents") && arguments.size() == 3) {
            QAccessibleInterface* accessible = addressed(message);
            if (accessible && accessible->isValid() && accessible->textInterface()) {
                connection.send(message.createReply(
                    rangeExtents(accessible, arguments[0].toInt(), arguments[1].toInt(), arguments[2].toUInt())));
                return true;
            }
        }
        if (message.interface() == QLatin1String("org.a11y.atspi.Text")
            && message.member() == QLatin1String("GetBoundedRanges") && arguments.size() == 7) {
            QAccessibleInterface* accessible = addressed(message);
            if (accessible && accessible->isValid() && accessible->textInterface()) {
                connection.send(message.createReply(QVariant::fromValue(boundedRanges(accessible, arguments))));
                return true;
            }
        }
        const bool copy = message.member() == QLatin1String("CopyText");
        if (message.interface() == QLatin1String("org.a11y.atspi.EditableText")
            && (copy || message.member() == QLatin1String("CutText")) && arguments.size() == 2) {
            QAccessibleInterface* accessible = addressed(message);
            if (accessible && accessible->isValid()
                && copyText(accessible, arguments[0].toInt(), arguments[1].toInt(), !copy)) {
                connection.send(message.createReply(true));
                return true;
            }
        }
        if (message.interface() == QLatin1String("org.a11y.atspi.EditableText")
            && message.member() == QLatin1String("InsertText") && arguments.size() == 3) {
            // The bridge pads the text with NULs to the length given; nothing
            // past the text's own end could be inserted anyway.
            QList<QVariant> bounded = arguments;
            bounded[2] = std::min<qsizetype>(arguments[2].toInt(), arguments[1].toString().size());
            QDBusMessage call = message;
            call.setArguments(bounded);
            return bridge->handleMessage(call, connection);
        }
        return bridge->handleMessage(message, connection);
    }

private:
    QPointer<QDBusVirtualObject> bridge;
};

void guardBridge()
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    QObject* registered = bus.objectRegisteredAt(bridgePath);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (!bridge || dynamic_cast<BusGuard*>(bridge))
        return;
    bus.unregisterObject(bridgePath);
    qDBusRegisterMetaType<TextRange>();
    qDBusRegisterMetaType<QList<TextRange>>();
    auto* guard = new BusGuard(bridge);
    if (!bus.registerVirtualObject(bridgePath, guard, QDBusConnection::SubPath)) {
        delete guard;
        bus.registerVirtualObject(bridgePath, bridge, QDBusConnection::SubPath);
    }
}

// The bridge registers itself right after it reports accessibility active.
class ActivationObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QTimer::singleShot(0, &guardBridge);
    }
};

}  // namespace

void guardAccessibilityBus()
{
    static ActivationObserver* observer = nullptr;
    if (!observer) {
        observer = new ActivationObserver;
        QAccessible::installActivationObserver(observer);
    }
    observer->accessibilityActiveChanged(QAccessible::isActive());
}
