/*
 * Shows a menu built from pairs of actions: the item handed to the caller and a second action
 * shown in the QMenu. Changes flow from the item to the shown action, and choices flow back the
 * other way. Popup blocks in the menu's own event loop, remembers the choice and triggers the item
 * by a queued call once the loop has ended. While an entry is hovered, its item's status tip
 * serves as the application's hint.
 */
#include "PopupMenu.h"

#include "Application.h"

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
    menu = std::make_unique<QMenu>();
    menu->installEventFilter(this);
}

void TPopupMenu::wireEvents()
{
    connect(menu.get(), &QMenu::aboutToShow, this, [this] { setCurrentHint({}); });
    connect(menu.get(), &QMenu::aboutToHide, this, [this] { setCurrentHint({}); });
    connect(menu.get(), &QMenu::hovered, this, &TPopupMenu::hover);
}

QAction* TPopupMenu::addItem(const QString& caption)
{
    auto* item = new QAction(caption, this);
    const Entry entry{item, menu->addAction(caption)};
    entries.push_back(entry);
    connect(item, &QAction::changed, this, [this, entry] { showItem(entry); });
    connect(item, &QObject::destroyed, this, [this, item] { forget(item); });
    connect(entry.shown, &QAction::triggered, this, [this, item] { choose(item); });
    return item;
}

QList<QAction*> TPopupMenu::Items() const
{
    QList<QAction*> items;
    for (const Entry& entry : entries)
        items.append(entry.item);
    return items;
}

void TPopupMenu::showItem(const Entry& entry)
{
    entry.shown->setText(entry.item->text());
    entry.shown->setEnabled(entry.item->isEnabled());
    entry.shown->setVisible(entry.item->isVisible());
}

// Runs from the item's destroyed signal, when its QAction part is already gone, so the pointer is
// compared but not followed. Deleting the shown action also takes it out of the menu.
void TPopupMenu::forget(QAction* item)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [item](const Entry& e) { return e.item == item; });
    if (found == entries.end())
        return;
    delete found->shown;
    entries.erase(found);
}

void TPopupMenu::Popup(const QPoint& globalPos, QWidget* openedBy)
{
    if (running)
        return;
    opener = openedBy;
    chosen = nullptr;
    running = true;
    // The menu's loop can run code that deletes this object; after that no member may be touched.
    QPointer<TPopupMenu> alive(this);
    menu->exec(globalPos);
    if (!alive)
        return;
    running = false;
    opener = nullptr;
    // The queued call lets Popup's caller finish its own work before the item's handler runs.
    if (chosen)
        QMetaObject::invokeMethod(chosen.data(), &QAction::trigger, Qt::QueuedConnection);
    chosen = nullptr;
}

bool TPopupMenu::isOpen() const
{
    return menu->isVisible();
}

void TPopupMenu::choose(QAction* item)
{
    // Inside the menu's loop the choice waits until Popup has returned, so the
    // item's handler finds the menu closed and the opener up again.
    if (running)
        chosen = item;
    else
        QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
}

void TPopupMenu::hover(QAction* shown)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [shown](const Entry& e) { return e.shown == shown; });
    setCurrentHint(found == entries.end() ? QString() : found->item->statusTip());
}

void TPopupMenu::setCurrentHint(const QString& hint)
{
    if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
        application->setHint(hint);
}

bool TPopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == menu.get() && press && opener) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QRect openerArea(opener->mapToGlobal(QPoint(0, 0)), opener->size());
        // Qt would replay the press that closes the menu to the opener, where it could open the
        // menu again at once. The event itself still goes on to the menu, which closes.
        if (!menu->geometry().contains(global) && openerArea.contains(global))
            menu->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QObject::eventFilter(watched, event);
}
