#pragma once

#include "GuiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Drives the file dialog that Execute() shows: arm an action before the event
// that opens it; the action types into the name box like a user would.
namespace FileDialogDriver {

inline QLineEdit* nameBox(QFileDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

inline QComboBox* filterBox(QFileDialog& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

inline void whenShown(std::function<void(QFileDialog&)> action)
{
    GuiTest::whenModalShown([action] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "no file dialog is up";
            if (modal)
                modal->close();
            return;
        }
        // Qt's dialog overwrites the name box from the file list unless the
        // box has the focus, as it has for a user who types.
        if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 2000))
            ADD_FAILURE() << "the file dialog did not become the active window";
        nameBox(*dialog)->setFocus();
        action(*dialog);
    });
}

inline void typeName(QFileDialog& dialog, const QString& name)
{
    QLineEdit* box = nameBox(dialog);
    box->clear();
    QTest::keyClicks(box, name);
}

// Return as the keyboard gives it: to the name box's completion list while
// that is open.
inline void confirm(QFileDialog& dialog)
{
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : nameBox(dialog), Qt::Key_Return);
}

// The Open or Save button.
inline QPushButton* okButton(QFileDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return buttons->button(dialog.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                          : QDialogButtonBox::Save);
}

// After a key that should have confirmed: a dialog still up is cancelled.
inline void rejectIfStillUp(QFileDialog& dialog)
{
    QTimer::singleShot(500, &dialog, [&dialog] {
        if (dialog.isVisible())
            dialog.reject();
    });
}

inline void confirmTyped(QFileDialog& dialog, const QString& name)
{
    typeName(dialog, name);
    confirm(dialog);
}

inline void cancel(QFileDialog& dialog)
{
    QTest::keyClick(nameBox(dialog), Qt::Key_Escape);
}

// Picks filter entry index (0-based) as with the arrow keys in its box.
inline void chooseFilter(QFileDialog& dialog, int index)
{
    QComboBox* box = filterBox(dialog);
    for (int step = 0; step < box->count() && box->currentIndex() != index; ++step)
        QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

}  // namespace FileDialogDriver
