/*
 * Finds a widget's hint interface by cross-cast; null gives null.
 */
#include "HintControl.h"

#include <QWidget>

const THintControl* THintControl::of(const QWidget* widget)
{
    return dynamic_cast<const THintControl*>(widget);
}
