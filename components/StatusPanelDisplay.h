#pragma once

#include "CaretPosition.h"

class TStatusBar;

// Lets the core's caret position write into one panel of a status bar.
class TStatusPanelDisplay : public PositionDisplay {
public:
    TStatusPanelDisplay(TStatusBar& statusBar, int panel);
    void setText(const std::string& text) override;

private:
    TStatusBar& statusBar;
    int panel;
};
