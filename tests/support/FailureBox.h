#pragma once

#include "GuiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <memory>

namespace GuiTest {

// What the failure report's message box showed.
struct FailureBox {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    bool busyPointer = false;
};

// Reads the next message box and presses its OK button; seen stays false if
// the next modal window is no message box. Arm it before the event that opens
// the box.
inline std::shared_ptr<FailureBox> readNextFailureBox()
{
    auto shown = std::make_shared<FailureBox>();
    whenModalShown([shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown->seen = true;
        shown->title = box->windowTitle();
        shown->text = box->text();
        shown->icon = box->icon();
        shown->buttons = box->standardButtons();
        shown->format = box->textFormat();
        shown->modality = box->windowModality();
        const QCursor* pointer = QGuiApplication::overrideCursor();
        shown->busyPointer = pointer && pointer->shape() == Qt::WaitCursor;
        box->button(QMessageBox::Ok)->click();
    });
    return shown;
}

}  // namespace GuiTest
