/*
 * Passes text from the core, decoded from UTF-8, to one fixed panel.
 */
#include "StatusPanelDisplay.h"

#include "StatusBar.h"

TStatusPanelDisplay::TStatusPanelDisplay(TStatusBar& bar, int panel)
    : bar(bar)
    , panel(panel)
{
}

void TStatusPanelDisplay::setText(const std::string& text)
{
    bar.setPanelText(panel, QString::fromStdString(text));
}
