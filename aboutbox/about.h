#pragma once

#include "Form.h"
#include "ui_about.h"

// The about dialog. Its controls and settings come from the form description
// (about.ui); TAbout fills in the texts and shows it.
class TAboutBox : public TForm, public Ui::TAboutBox {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void FormCreate(QObject* Sender);
    void OKButtonClick(QObject* Sender);

    // A screen reader reads a dialog's texts of three words or more when it
    // opens; the name, version and remark are shorter, so they make up the
    // dialog's description, which it reads after them.
    void describeForScreenReaders();

private:
    void wireEvents();
};
