/*
 * Builds the main window in steps and turns its signals into calls to handlers, each run through
 * the application's guard. The handlers keep no text of their own: they pass the memo's control to
 * functions that load, save, clear or extend it. The status bar is shared, with the caret position
 * in panel 0 and hints in panel 1.
 */
#include "Unit1.h"

#include "Application.h"
#include "BusyCursor.h"
#include "CaretPosition.h"
#include "DescriptionFile.h"
#include "DescriptionText.h"
#include "FileDialog.h"
#include "Memo.h"
#include "PopupMenu.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"
#include "StatusPanelDisplay.h"
#include "aboutbox.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>

namespace {

// Labels and patterns alternate between the bars, giving two entries; the open and save dialogs
// share them.
const QString descriptionFilter = QStringLiteral("FILE_ID.DIZ|FILE_ID.DIZ|Alle Dateien (*.*)|*.*");

}

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{
    setupUi(this);
    // Must run between its neighbours: it needs the status bar and button made by setupUi, and
    // wireEvents connects the menu items it creates.
    createComponents();
    wireEvents();
    completeCreation([this] { FormCreate(this); });
}

// Defined here because the header only declares TStatusPanelDisplay, and unique_ptr needs the
// complete type to delete it.
TForm1::~TForm1() = default;

void TForm1::createComponents()
{
    // The order matters: positionPanel writes to panel 0, DisplayHint to panel 1.
    StatusBar1->addPanel(80, Qt::AlignHCenter, TStatusBar::pbLowered);
    StatusBar1->addPanel(50, Qt::AlignLeft, TStatusBar::pbLowered);
    positionPanel = std::make_unique<TStatusPanelDisplay>(*StatusBar1, 0);

    About1 = new TAbout(this);
    About1->setExtrainfo(QStringLiteral("FREEWARE!"));

    PopupMenu1 = new TPopupMenu(this);
    Normal1 = PopupMenu1->addItem(QStringLiteral("&Normal"));
    MitVorlage1 = PopupMenu1->addItem(QStringLiteral("&Mit Vorlage"));
    RxSpeedButton1->setDropDownMenu(PopupMenu1);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setFilter(descriptionFilter);
    OpenDialog1->setFilterIndex(1);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setFilter(descriptionFilter);
    SaveDialog1->setFilterIndex(1);
    SaveDialog1->setFileName(QStringLiteral("FILE_ID.DIZ"));
}

void TForm1::wireEvents()
{
    TApplication* application = TApplication::instance();
    // The handler is captured by value, since the returned slot is called long after this function
    // has ended.
    auto guarded = [application](auto handler) { return [application, handler] { application->guard(handler); }; };
    connect(Memo1, &TMemo::clicked, this, guarded([this] { Memo1Click(Memo1); }));
    // Needs its own lambda, as guarded passes no arguments on. Memo1KeyUp takes the key by
    // reference, but changes only this lambda's copy.
    connect(Memo1, &TMemo::keyReleased, this, [this, application](int key, Qt::KeyboardModifiers shift) {
        application->guard([&] { Memo1KeyUp(Memo1, key, shift); });
    });
    connect(Normal1, &QAction::triggered, this, guarded([this] { Normal1Click(Normal1); }));
    connect(MitVorlage1, &QAction::triggered, this, guarded([this] { MitVorlage1Click(MitVorlage1); }));
    connect(RxSpeedButton2, &TRxSpeedButton::clicked, this, guarded([this] { RxSpeedButton2Click(RxSpeedButton2); }));
    connect(RxSpeedButton3, &TRxSpeedButton::clicked, this, guarded([this] { RxSpeedButton3Click(RxSpeedButton3); }));
    connect(RxSpeedButton4, &TRxSpeedButton::clicked, this, guarded([this] { RxSpeedButton4Click(RxSpeedButton4); }));
    connect(RxSpeedButton5, &TRxSpeedButton::clicked, this, guarded([this] { RxSpeedButton5Click(RxSpeedButton5); }));

    // The keys every desktop editor answers, for keyboards without an Ö:
    // each runs its button's click, exactly as the Alt accelerator does.
    const struct {
        QKeyCombination key;
        TRxSpeedButton* button;
    } shortcuts[] = {
        {Qt::CTRL | Qt::Key_O, RxSpeedButton2},
        {Qt::CTRL | Qt::Key_S, RxSpeedButton3},
        {Qt::CTRL | Qt::Key_Q, RxSpeedButton5},
    };
    // The form owns each shortcut, and the connection keeps the button pointer, so the local array
    // may go.
    for (const auto& shortcut : shortcuts)
        connect(new QShortcut(QKeySequence(shortcut.key), this), &QShortcut::activated, shortcut.button,
                &TRxSpeedButton::click);
}

void TForm1::FormCreate(QObject*)
{
    TApplication::instance()->setOnHint([this](QObject* sender) { DisplayHint(sender); });
    // Stays until the first hint overwrites the same panel.
    StatusBar1->setPanelText(1, QStringLiteral("Maximale Zeilenlänge 42 Zeichen"));
    StatusBar1->setPanelText(0, QStringLiteral("1: 1"));
}

void TForm1::DisplayHint(QObject*)
{
    // An empty hint leaves just the blank, which clears the previous one.
    StatusBar1->setPanelText(1, QStringLiteral(" ") + TApplication::instance()->hint());
}

void TForm1::RxSpeedButton5Click(QObject*)
{
    close();
}

void TForm1::RxSpeedButton4Click(QObject*)
{
    About1->Execute();
}

void TForm1::Normal1Click(QObject*)
{
    clearDescription(Memo1->control());
}

void TForm1::MitVorlage1Click(QObject*)
{
    appendTemplate(Memo1->control());
}

void TForm1::RxSpeedButton2Click(QObject*)
{
    // Cancelling leaves the memo as it was.
    if (!OpenDialog1->Execute())
        return;
    // Created after the dialog has closed, and destroyed on leaving the function even if loading
    // throws.
    const BusyCursor busy;
    loadFromFile(Memo1->control(), OpenDialog1->filePath());
}

void TForm1::RxSpeedButton3Click(QObject*)
{
    if (!SaveDialog1->Execute())
        return;
    const BusyCursor busy;
    // The path comes from the save dialog alone; the one last opened is not carried over.
    saveToFile(Memo1->control(), SaveDialog1->filePath());
}

void TForm1::Memo1KeyUp(QObject*, int&, Qt::KeyboardModifiers)
{
    UpdateCaretPosition(Memo1->control(), *positionPanel);
}

void TForm1::Memo1Click(QObject*)
{
    // A click can move the caret without any key, so the position is refreshed here too.
    UpdateCaretPosition(Memo1->control(), *positionPanel);
}
