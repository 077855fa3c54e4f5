#pragma once

#include "CaretPosition.h"

class TStatusBar;

// Lets the core write one status bar panel, e.g. the position panel.
class TStatusPanelDisplay : public PositionDisplay {
public:
    TStatusPanelDisplay(TStatusBar& bar, int panel);
    void setText(const std::string& text) override;   // UTF-8

private:
    TStatusBar& bar;
    int panel = 0;
};
