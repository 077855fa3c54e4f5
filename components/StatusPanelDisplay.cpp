/*
 * Passes UTF-8 text on to one status bar panel; the bar must outlive it.
 */
#include "StatusPanelDisplay.h"

#include "StatusBar.h"

StatusPanelDisplay::StatusPanelDisplay(TStatusBar& bar, int panel)
    : bar(bar)
    , panel(panel)
{
}

void StatusPanelDisplay::setText(const std::string& text)
{
    bar.setPanelText(panel, QString::fromStdString(text));
}
