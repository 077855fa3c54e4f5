#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <memory>

class QLabel;
class QRect;
class QSize;
class QWidget;

// The program's own tool tips for widgets whose ShowHint property is true.
// Driven by the application object: it reports the tip control under the
// pointer at idle moments and cancels on key and mouse-button events.
class ToolTips : public QObject {
    Q_OBJECT

public:
    static constexpr int showDelayMs = 500;
    static constexpr int quickShowDelayMs = 50;   // the last tip shown was not cancelled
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
    QWidget* window() const;

private:
    void createControls();
    void wireEvents();
    void showTip();
    void hideTip();

    std::unique_ptr<QLabel> tip;
    QTimer showTimer;
    QTimer hideTimer;
    QPointer<QWidget> control;
    bool lastTipNotCancelled = false;
};
