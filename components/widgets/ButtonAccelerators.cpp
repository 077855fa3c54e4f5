/*
 * The first add() installs a key filter on the application, and the remove() that empties the list
 * deletes it. eventFilter() rejects whatever is not a character typed with Alt, then asks the
 * buttons in the receiving widget's window. The list holds bare pointers, so a button must be
 * removed before it is destroyed.
 */
#include "ButtonAccelerators.h"

#include "RxSpeedButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace {

ButtonAccelerators* filter = nullptr;

// The character typed: the key's text where the platform gives one, else
// the character the key code stands for.
QString typedCharacter(const QKeyEvent& key)
{
    const QString text = key.text();
    if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0).isHighSurrogate()))
        return text;
    const char32_t code = char32_t(key.key());
    // Qt's codes for keys without a character start at Key_Escape: with no text, Key_A (0x41)
    // gives "A", Key_F1 nothing.
    if (code > U' ' && code < char32_t(Qt::Key_Escape))
        return QString::fromUcs4(&code, 1);
    return {};
}

bool isAltCharacter(const QKeyEvent& key)
{
    // Alt+Shift+A passes, Ctrl+Alt+A does not.
    const Qt::KeyboardModifiers others = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return others == Qt::AltModifier;
}

}  // namespace

void ButtonAccelerators::add(TRxSpeedButton* button)
{
    if (!filter) {
        filter = new ButtonAccelerators;
        QCoreApplication::instance()->installEventFilter(filter);
    }
    filter->buttons.push_back(button);
}

void ButtonAccelerators::remove(TRxSpeedButton* button)
{
    if (!filter)
        return;
    std::erase(filter->buttons, button);
    if (filter->buttons.empty()) {
        // Deleting a QObject also uninstalls it as an event filter.
        delete filter;
        filter = nullptr;
    }
}

bool ButtonAccelerators::eventFilter(QObject* watched, QEvent* event)
{
    // The widget test makes the cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!isAltCharacter(key))
        return false;
    const QString typed = typedCharacter(key);
    if (typed.isEmpty())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // A taken key returns at once: its handler may have added or removed buttons.
    for (TRxSpeedButton* button : buttons) {
        if (button->window() == window && button->takeAccelerator(typed))
            return true;
    }
    return false;
}
