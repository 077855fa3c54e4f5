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

private:
    void wireEvents();
};
