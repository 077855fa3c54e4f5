#pragma once

#include "HeldKeys.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// A drop-down menu of items. An item is a QAction whose text is its caption
// and whose statusTip is its hint; its triggered() runs from the event loop
// after the menu has closed, never inside the menu's own loop, and before the
// keys typed after the one that closed the menu. While the menu is open the
// application's current hint is the highlighted item's hint.
class TPopupMenu : public QObject {
    Q_OBJECT

public:
    explicit TPopupMenu(QObject* owner = nullptr);
    ~TPopupMenu() override;

    QAction* addItem(const QString& caption);
    QList<QAction*> items() const;

    // Shows the menu left-aligned with its top-left corner at globalPos and
    // returns once it has closed. A press on opener that closes the menu is
    // not handed on to opener, so it does not open the menu again.
    void popup(const QPoint& globalPos, QWidget* opener = nullptr);
    bool isOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QAction* item;        // what the form holds and connects to
        QAction* shown;       // its stand-in inside the menu
    };

    void createControls();
    void wireEvents();
    void showItem(const Entry& entry);
    void choose(QAction* item);
    void hover(QAction* shown);
    void setCurrentHint(const QString& hint);
    void forget(QAction* item);

    HeldKeys m_keysAfterClosing;  // before the menu: its closing holds keys
    std::unique_ptr<QMenu> m_menu;
    std::vector<Entry> m_entries;
    QPointer<QWidget> m_opener;
    QPointer<QAction> m_chosen;
    bool m_running = false;
};
