#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QKeyEvent;
class QWindow;

// Keys that the window system hands to any of the program's windows while
// held wait, in the order they came, and are handed on one at a time from the
// event loop once let go: after whatever was posted before letGo(), and before
// any key that comes later. A held key goes to the window it came for, or, if
// that one has been hidden meanwhile, to the window that has the keyboard; a
// held press tries the shortcuts only when it is handed on.
//
// Qt handles every input event it has read before it leaves a nested loop
// that has been told to quit: a menu closed by a key would otherwise see the
// keys typed after that one handled before the chosen item's handler.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QObject* owner = nullptr);
    ~HeldKeys() override;

    void hold();
    void letGo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Key {
        QPointer<QWindow> window;
        std::unique_ptr<QKeyEvent> event;
    };
    enum class State { idle, holding, lettingGo };

    void handOnNext();
    void stop();

    std::deque<Key> m_keys;
    State m_state = State::idle;
};
