/*
 * Answers a screen reader's questions about speed buttons and panels from the widgets' own
 * properties, read at the time of asking. A factory matches the class name that Qt hands it and
 * wraps the widget in the fitting interface. An accessible name or description set on the widget
 * itself wins over its caption or hint. The list of action names is the gate for key bindings and
 * for doing an action, so a disabled button offers and performs none.
 */
#include "Accessibility.h"

#include "Panel.h"
#include "RxSpeedButton.h"

#include <QAccessibleWidget>
#include <QMetaObject>

namespace {

QString withoutMnemonic(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Steps past the & and takes the character after it whatever it is: "&Neu" gives "Neu" and
        // "A && B" gives "A & B". An & at the very end has nothing to mark and is dropped.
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
        // Worked out at each call, so a menu attached later still changes the role; the Button
        // given to the base constructor does not decide it.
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

    QStringList keyBindingsForAction(const QString& action) const override
    {
        const QString accelerator = button()->accelerator();
        // An action the button does not offer at the moment has no keys either, which covers the
        // disabled button.
        if (!actionNames().contains(action) || accelerator.isEmpty())
            return {};
        return {QStringLiteral("Alt+") + accelerator.toUpper()};
    }

    // Queued: the press may open a modal loop, and the caller waits for the answer.
    void doAction(const QString& action) override
    {
        if (!actionNames().contains(action))
            return;
        TRxSpeedButton* target = button();
        // The name has been checked and no longer matters: with a menu, both press and show-menu
        // drop it down.
        if (target->dropDownMenu())
            QMetaObject::invokeMethod(target, &TRxSpeedButton::dropDown, Qt::QueuedConnection);
        else
            target->animateClick();
    }

private:
    // The unchecked cast holds because the factory makes this interface just for objects of this
    // class.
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
        // Without a caption the panel must also have children to be a pane; an empty one stays a
        // static text.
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

QAccessibleInterface* componentsFactory(const QString& className, QObject* object)
{
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // subclass is served too unless another factory answers for it earlier. A null result lets Qt
    // go on looking.
    if (className == QLatin1String("TRxSpeedButton"))
        return new SpeedButtonAccessible(static_cast<TRxSpeedButton*>(object));
    if (className == QLatin1String("TPanel"))
        return new PanelAccessible(static_cast<TPanel*>(object));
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
