#pragma once

#include "Form.h"
#include "ui_Unit1.h"

#include <Qt>

#include <memory>

class QAction;
class TAbout;
class TOpenDialog;
class TPopupMenu;
class TSaveDialog;
class TStatusPanelDisplay;

// The main window. Its controls come from the form description (Unit1.ui);
// the handlers only call down into the components and the core.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Non-visual components, created by the form with their settings.
    TAbout* About1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    QAction* MitVorlage1 = nullptr;
    QAction* Normal1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    void FormCreate(QObject* Sender);
    void RxSpeedButton5Click(QObject* Sender);
    void RxSpeedButton4Click(QObject* Sender);
    void Normal1Click(QObject* Sender);
    void MitVorlage1Click(QObject* Sender);
    void RxSpeedButton2Click(QObject* Sender);
    void RxSpeedButton3Click(QObject* Sender);
    void Memo1KeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Memo1Click(QObject* Sender);

    void DisplayHint(QObject* Sender);

private:
    void createComponents();
    void wireEvents();

    std::unique_ptr<TStatusPanelDisplay> positionPanel;
};
