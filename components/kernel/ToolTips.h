#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QRect;
class QSize;
class QWidget;

// Tool tips for controls whose ShowHint is true, drawn by QToolTip but timed
// here, because Qt's own delays know nothing of the short delay between tips.
// Driven by the application object: it reports the tip control under the
// pointer at idle moments and cancels on key and mouse-button events.
class ToolTips : public QObject {
    Q_OBJECT

public:
    static constexpr int showDelayMs = 500;
    static constexpr int quickShowDelayMs = 50;   // coming from the control of the last tip shown
    static constexpr int hideDelayMs = 2500;
    static constexpr int gapBelowControl = 6;

    ToolTips();
    ~ToolTips() override;

    // The nearest widget at or above w whose ShowHint is true, else nullptr.
    static QWidget* tipControlFor(QWidget* w);
    // Left edge at the control's, top gapBelowControl below it, moved back
    // inside screen where it would pass an edge.
    static QPoint placeTip(const QRect& control, const QSize& tip, const QRect& screen);

    void pointerOver(QWidget* control);           // control from tipControlFor, or nullptr
    void cancel();                                 // key or mouse button: hide at once
    bool isTipWindow(const QWidget* w) const;

    bool isShown() const;
    QString shownText() const;
    QWidget* window() const;                       // the tip's window while one is shown
    // The delay of the tip about to be shown, 0 if none is waiting.
    int pendingShowDelay() const;
    // How long the tip shown stays up, 0 if none is shown.
    int shownTime() const;

private:
    void wireEvents();
    void showTip();
    void hideTip();

    QTimer showTimer;
    QTimer hideTimer;
    QPointer<QWidget> control;
    QPointer<QWidget> lastShown;     // whose tip was the last one shown, until a cancel
};
