#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

// Places a top-level window at each showing where a rule puts its frame on
// the screen. A window manager announces the frame only after the window is
// shown, so the window follows its frame until the user moves it.
class FramePlacement : public QObject, public QAbstractNativeEventFilter {
public:
    // Top-left corner of the frame, relative to the screen's.
    using Rule = QPoint (*)(const QSize& screen, const QSize& frame);

    FramePlacement(QWidget& window, Rule rule);
    ~FramePlacement() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void align();
    void follow();

    QWidget& window;
    Rule rule;
    bool following = false;
    QSize placedFrameSize;
    QPoint placedCorner;     // in the system's pixels (WindowFrame::frameCorner)
};
