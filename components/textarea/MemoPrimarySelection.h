#pragma once

#include "EditControl.h"

#include <QPointer>

#include <string>

class TextOffer;

// Offers a text area's selection as the primary selection where the platform
// has one (X11). The text is converted only when another program asks for it,
// so selecting in a huge text stays cheap. A selection that collapses is still
// offered until the text changes, as X11 users expect.
class MemoPrimarySelection {
public:
    explicit MemoPrimarySelection(const EditControl& control);
    ~MemoPrimarySelection();
    MemoPrimarySelection(const MemoPrimarySelection&) = delete;
    MemoPrimarySelection& operator=(const MemoPrimarySelection&) = delete;

    // After every change of the control; textChanged: an edit is under way.
    void controlChanged(bool textChanged);
    // What is offered: the selected bytes, converted when a program asks.
    std::string bytes() const;

private:
    void withdraw();

    const EditControl& control;
    QPointer<TextOffer> offer;
    EditControl::Offset start = -1;
    EditControl::Offset end = -1;
    EditControl::Offset lengthWhenSelected = 0;
};
