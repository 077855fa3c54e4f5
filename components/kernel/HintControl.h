#pragma once

#include <QString>

class QWidget;

// What the application reads of a control for the hint panel and the tool
// tips: its hint text and its tool-tip switch. Controls that have them derive
// from this beside their Qt widget class and publish both as properties.
class THintControl {
public:
    virtual ~THintControl() = default;

    virtual QString hint() const = 0;
    virtual bool showHint() const = 0;

    // The control's hint interface, or nullptr for a widget without one.
    static const THintControl* of(const QWidget* widget);
};
