#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class FramePlacement;
class QEventLoop;

// The form base. A form class derives from TForm and from its generated
// Ui:: class; its constructor applies the description with setupUi(this) and
// then calls completeCreation with its OnCreate handler.
class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(TPosition Position READ position WRITE setPosition)

public:
    enum TBorderStyle { bsSingle, bsToolWindow };
    Q_ENUM(TBorderStyle)
    enum TPosition { poDesigned, poScreenCenter };
    Q_ENUM(TPosition)
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    TBorderStyle borderStyle() const;
    void setBorderStyle(TBorderStyle style);    // fixed frame; bsToolWindow: small caption, close box only
    TPosition position() const;
    void setPosition(TPosition position);       // poScreenCenter: centred at each showing

    // Shows the form modal over all of the program's windows and returns its
    // modal result once it has closed (mrCancel when closed without one).
    int showModal();
    int modalResult() const;
    void setModalResult(int result);            // non-zero closes a modal form

    // Top-left corner of a window of the given size (frame included) centred
    // on a screen: integer halves, never negative.
    static QPoint centredPosition(const QSize& screen, const QSize& window);

protected:
    // Fixes the client size read from the description, then runs OnCreate;
    // a failure there is reported and creation goes on.
    void completeCreation(const std::function<void()>& onCreate);

    void hideEvent(QHideEvent* event) override;

private:
    void applyWindowFlags();

    TBorderStyle m_borderStyle = bsSingle;
    TPosition m_position = poDesigned;
    int m_modalResult = mrNone;
    QPointer<FramePlacement> m_placement;
    QEventLoop* m_modalLoop = nullptr;
};
