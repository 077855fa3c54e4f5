#pragma once

#include <QObject>

#include <vector>

class TRxSpeedButton;

// Offers Alt together with a character to the speed buttons of the window
// that receives the key, in the order the buttons were created; the first
// that takes it consumes the key. One filter on the application serves all
// buttons and lives as long as any button does.
class ButtonAccelerators : public QObject {
public:
    static void add(TRxSpeedButton* button);
    static void remove(TRxSpeedButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TRxSpeedButton*> buttons;
};
