/*
 * Keeps the offered range as offsets and reads the bytes only on request. One offer serves a
 * changing selection, since bytes() uses the range current at that moment.
 */
#include "MemoPrimarySelection.h"

#include "MemoText.h"
#include "TextOffer.h"

#include <QClipboard>
#include <QGuiApplication>

MemoPrimarySelection::MemoPrimarySelection(const EditControl& control)
    : control(control)
{
}

MemoPrimarySelection::~MemoPrimarySelection()
{
    withdraw();
}

void MemoPrimarySelection::controlChanged(bool textChanged)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    if (control.hasSelection()) {
        start = control.selStart();
        end = control.selEnd();
        lengthWhenSelected = control.textLength();
        if (!offer) {
            offer = new TextOffer(std::function<std::string()>([this] { return bytes(); }));
            clipboard->setMimeData(offer, QClipboard::Selection);
        }
    } else if (start >= 0 && (textChanged || control.textLength() != lengthWhenSelected)) {
        withdraw();
    }
}

std::string MemoPrimarySelection::bytes() const
{
    if (start < 0)
        return {};
    return memotext::textBetween(control, start, end);
}

// Another program's selection has already replaced ours when offer is gone.
void MemoPrimarySelection::withdraw()
{
    // A negative start marks that nothing is offered, and makes bytes() return an empty string.
    start = end = -1;
    if (!offer)
        return;
    offer->withdraw();
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}
