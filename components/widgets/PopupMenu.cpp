/*
 * Keeps two QActions for an item, one that callers hold and one inside a QMenu, and copies
 * caption, enabled and visible state from the first to the second. popup() runs the menu's own
 * loop; a choice made there is recorded, and its trigger is queued once the loop has ended. Keys
 * held back while the menu hides are let go after that queueing.
 */
#include "PopupMenu.h"

#include "Accessibility.h"
#include "Application.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

TPopupMenu::TPopupMenu(QObject* owner)
    : QObject(owner)
{
    createControls();
    wireEvents();
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::createControls()
{
    m_menu = std::make_unique<QMenu>();
    m_menu->installEventFilter(this);
    announceMenuWhenShown(*m_menu);
    readItemKeys(*m_menu);
}

void TPopupMenu::wireEvents()
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { setCurrentHint({}); });
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] {
        setCurrentHint({});
        // Keys still read inside the menu's loop come after the choice.
        if (m_running)
            m_keysAfterClosing.hold();
    });
    connect(m_menu.get(), &QMenu::hovered, this, &TPopupMenu::hover);
}

QAction* TPopupMenu::addItem(const QString& caption)
{
    auto* item = new QAction(caption, this);
    const Entry entry{item, m_menu->addAction(caption)};
    m_entries.push_back(entry);
    connect(item, &QAction::changed, this, [this, entry] { showItem(entry); });
    // When destroyed() arrives the QAction part is already gone, so forget() compares the address
    // and never uses the item.
    connect(item, &QObject::destroyed, this, [this, item] { forget(item); });
    connect(entry.shown, &QAction::triggered, this, [this, item] { choose(item); });
    return item;
}

QList<QAction*> TPopupMenu::items() const
{
    QList<QAction*> result;
    for (const Entry& entry : m_entries)
        result.append(entry.item);
    return result;
}

void TPopupMenu::showItem(const Entry& entry)
{
    // The hint is not copied here: hover() reads it from the item itself.
    entry.shown->setText(entry.item->text());
    entry.shown->setEnabled(entry.item->isEnabled());
    entry.shown->setVisible(entry.item->isVisible());
}

void TPopupMenu::forget(QAction* item)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [item](const Entry& e) { return e.item == item; });
    if (found == m_entries.end())
        return;
    // Deleting the action also takes it out of the menu. This must come before erase(), which
    // invalidates found.
    delete found->shown;
    m_entries.erase(found);
}

void TPopupMenu::popup(const QPoint& globalPos, QWidget* openedBy)
{
    if (m_running)
        return;
    m_opener = openedBy;
    m_chosen = nullptr;
    // A screen reader names the menu after what opened it.
    QAccessibleInterface* opener = openedBy ? QAccessible::queryAccessibleInterface(openedBy) : nullptr;
    m_menu->setAccessibleName(opener ? opener->text(QAccessible::Name) : QString());
    m_running = true;
    // exec() runs a nested event loop in which this object may be deleted; after that no member
    // may be touched.
    QPointer<TPopupMenu> alive(this);
    m_menu->exec(globalPos);
    if (!alive)
        return;
    m_running = false;
    m_opener = nullptr;
    // Posted before the held keys are let go. If the item was deleted in the meantime, m_chosen is
    // null and nothing runs.
    if (m_chosen)
        QMetaObject::invokeMethod(m_chosen.data(), &QAction::trigger, Qt::QueuedConnection);
    m_chosen = nullptr;
    m_keysAfterClosing.letGo();
}

bool TPopupMenu::isOpen() const
{
    return m_menu->isVisible();
}

void TPopupMenu::choose(QAction* item)
{
    // Inside the menu's loop the choice waits until Popup has returned, so the
    // item's handler finds the menu closed and the opener up again.
    if (m_running)
        m_chosen = item;
    else
        QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
}

void TPopupMenu::hover(QAction* shown)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [shown](const Entry& e) { return e.shown == shown; });
    setCurrentHint(found == m_entries.end() ? QString() : found->item->statusTip());
}

void TPopupMenu::setCurrentHint(const QString& hint)
{
    if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
        application->setHint(hint);
}

bool TPopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == m_menu.get() && press && m_opener) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Both areas are compared in screen coordinates: an opener at (100, 50) of size 80 by 24
        // contains a press at (120, 60). Where the menu overlaps the opener, the press belongs to
        // the menu. The event is passed on either way, so the menu still sees it; the attribute
        // keeps Qt from sending it again to the widget below.
        const QRect openerArea(m_opener->mapToGlobal(QPoint(0, 0)), m_opener->size());
        if (!m_menu->geometry().contains(global) && openerArea.contains(global))
            m_menu->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QObject::eventFilter(watched, event);
}
