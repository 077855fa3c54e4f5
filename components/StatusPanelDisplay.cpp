#include "StatusPanelDisplay.h"

#include "StatusBar.h"

TStatusPanelDisplay::TStatusPanelDisplay(TStatusBar& statusBar, int panel)
    : statusBar(statusBar), panel(panel)
{
}

void TStatusPanelDisplay::setText(const std::string& text)
{
    statusBar.setPanelText(panel, QString::fromStdString(text));
}
