#include "Accessibility.h"

#include "Form.h"
#include "Label.h"
#include "Panel.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace {

QString withoutMnemonic(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        shown += caption.at(i);
    }
    return shown;
}

// The character after the caption's single "&", upper-cased; none for "&&".
QString mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
        ++i;
    }
    return {};
}

class SpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit SpeedButtonAccessible(TRxSpeedButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        return button()->dropDownMenu() ? QAccessible::ButtonMenu : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.hasPopup = button()->dropDownMenu() != nullptr;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return withoutMnemonic(button()->caption());
        if (kind == QAccessible::Description && button()->accessibleDescription().isEmpty())
            return button()->hint();
        return QAccessibleWidget::text(kind);
    }

    // A button with a drop-down menu opens it on either action.
    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        if (button()->dropDownMenu())
            return {pressAction(), showMenuAction()};
        return {pressAction()};
    }

    // As AT-SPI readers split a key binding: the mnemonic, the path to it
    // (none: the button is reached directly) and the shortcut, each its own
    // field, so that the shortcut is spoken with the button.
    QStringList keyBindingsForAction(const QString& action) const override
    {
        const QString accelerator = button()->accelerator();
        const QKeySequence shortCut = button()->shortCut();
        if (!actionNames().contains(action) || (accelerator.isEmpty() && shortCut.isEmpty()))
            return {};
        return {accelerator.isEmpty() ? QString() : QStringLiteral("Alt+") + accelerator.toUpper(), QString(),
                shortCut.toString(QKeySequence::PortableText)};
    }

    // Queued: the press may open a modal loop, and the caller waits for the answer.
    void doAction(const QString& action) override
    {
        if (!actionNames().contains(action))
            return;
        TRxSpeedButton* target = button();
        if (target->dropDownMenu())
            QMetaObject::invokeMethod(target, &TRxSpeedButton::dropDown, Qt::QueuedConnection);
        else
            target->animateClick();
    }

private:
    TRxSpeedButton* button() const { return static_cast<TRxSpeedButton*>(widget()); }
};

// A panel that only groups other controls is a pane; one with a caption, such
// as a status panel, is a static text whose name is the caption.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return panel()->caption().isEmpty() && childCount() > 0 ? QAccessible::Pane : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && panel()->accessibleName().isEmpty())
            return panel()->caption();
        return QAccessibleWidget::text(kind);
    }

private:
    TPanel* panel() const { return static_cast<TPanel*>(widget()); }
};

// A form shown modally is a dialog; any other is a main window (a frame).
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    QAccessible::Role role() const override
    {
        return widget()->windowModality() != Qt::NonModal ? QAccessible::Dialog : QAccessible::Window;
    }

    // Qt tells the bridge of every move of the keyboard between windows as a
    // change of a form's active state and lets the state say which way: a
    // form still reported active as a menu or dialog it opened takes the
    // keyboard would be announced anew over them. Active is having it.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QWindow* handle = widget()->windowHandle();
        state.active = handle && QGuiApplication::focusWindow() == handle;
        return state;
    }
};

class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(TStatusBar* bar)
        : QAccessibleWidget(bar, QAccessible::StatusBar)
    {
    }
};

// A label is its own buddy only so that its "&" underlines; a relation from a
// label to itself would make a screen reader take it for a control's label
// and skip it when it reads a dialog.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(TLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutMnemonic(static_cast<TLabel*>(widget())->caption());
        return QAccessibleWidget::text(kind);
    }

    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        found.removeIf([this](const auto& relation) { return relation.first->object() == object(); });
        return found;
    }
};

// Focus to the menu as it opens; Qt leaves announcing a menu's focus to the
// menu, which only announces its highlighted item.
class MenuAnnouncer : public QObject {
public:
    explicit MenuAnnouncer(QMenu& menu)
        : QObject(&menu)
    {
        connect(&menu, &QMenu::aboutToShow, this, [&menu] {
            // Read after the name and role: what the menu offers now; a
            // greyed item is no choice.
            QStringList items;
            for (const QAction* action : menu.actions()) {
                if (action->isVisible() && action->isEnabled() && !action->isSeparator())
                    items.append(withoutMnemonic(action->text()));
            }
            menu.setAccessibleDescription(items.join(QStringLiteral(", ")));
            // Taken over by the popup as it opens, handed back as it closes.
            if (!menu.activeAction())
                menu.setFocus(Qt::PopupFocusReason);
        });
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QAccessibleEvent focus(watched, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Marks a menu whose items read their keys.
constexpr char itemKeysProperty[] = "readsItemKeys";

// An item of such a menu as Qt's own item reads it, but with its key binding
// in the fields AT-SPI readers split it into: inside the open menu the letter
// alone chooses the item, as GTK's menu items give it. Qt's single field
// "Alt+N" is taken for a path and spoken only as a stand-in.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* item)
        : m_menu(menu)
        , m_item(item)
    {
    }

    bool isValid() const override { return m_menu && m_item; }
    QObject* object() const override { return m_item; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::Role role() const override
    {
        return m_item->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return withoutMnemonic(m_item->text());
        if (kind == QAccessible::Accelerator)
            return QKeySequence::mnemonic(m_item->text()).toString();
        return {};
    }

    QRect rect() const override { return m_menu->actionGeometry(m_item).translated(m_menu->mapToGlobal(QPoint(0, 0))); }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_menu->isVisible() || !m_item->isVisible();
        state.focused = m_menu->activeAction() == m_item;
        state.hotTracked = m_menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, m_menu);
        state.disabled = m_item->isSeparator() || !m_item->isEnabled();
        state.checked = m_item->isChecked();
        state.checkable = m_item->isCheckable();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return m_item->isSeparator() ? QStringList() : QStringList{pressAction()};
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && m_item->isEnabled())
            m_item->trigger();
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        const QString mnemonic = mnemonicOf(m_item->text());
        if (!actionNames().contains(action) || mnemonic.isEmpty())
            return {};
        return {mnemonic, QString(), QString()};
    }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_item;
};

QAccessibleInterface* menuItemAccessible(QAction* item)
{
    auto* menu = qobject_cast<QMenu*>(item->parent());
    if (!menu || !menu->property(itemKeysProperty).toBool() || !menu->actions().contains(item))
        return nullptr;
    return new MenuItemAccessible(menu, item);
}

// Qt leaves popup menus out of the application's children; a screen reader
// takes a focused object that is no child of its parent for a dead one and
// ignores it. An open menu is a child of the application here.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(openMenus().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = openMenus();
        return index - windows < menus.size() ? QAccessible::queryAccessibleInterface(menus.at(index - windows))
                                              : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int index = child ? int(openMenus().indexOf(qobject_cast<QMenu*>(child->object()))) : -1;
        return index >= 0 ? QAccessibleApplication::childCount() + index : QAccessibleApplication::indexOfChild(child);
    }

private:
    static QList<QMenu*> openMenus()
    {
        QList<QMenu*> menus;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (menu && menu->isVisible() && !menu->parentWidget())
                menus.append(menu);
        }
        return menus;
    }
};

QAccessibleInterface* componentsFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TApplication") && object == qApp)
        return new ApplicationAccessible;
    if (className == QLatin1String("TRxSpeedButton"))
        return new SpeedButtonAccessible(static_cast<TRxSpeedButton*>(object));
    if (className == QLatin1String("TPanel"))
        return new PanelAccessible(static_cast<TPanel*>(object));
    if (className == QLatin1String("TForm"))
        return new FormAccessible(static_cast<TForm*>(object));
    if (className == QLatin1String("TStatusBar"))
        return new StatusBarAccessible(static_cast<TStatusBar*>(object));
    if (className == QLatin1String("TLabel"))
        return new LabelAccessible(static_cast<TLabel*>(object));
    if (className == QLatin1String("QAction"))
        return menuItemAccessible(static_cast<QAction*>(object));
    return nullptr;
}

}  // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(componentsFactory);
    installed = true;
}

void announceMenuWhenShown(QMenu& menu)
{
    new MenuAnnouncer(menu);
}

void readItemKeys(QMenu& menu)
{
    menu.setProperty(itemKeysProperty, true);
}
