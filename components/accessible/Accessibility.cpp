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
