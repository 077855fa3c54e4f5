/*
 * Builds the main window and passes its clicks, keys and menu picks on to the memo's edit control,
 * the file dialogs and the about component. Two tables pair menu items and toolbar buttons with
 * handlers, so one loop each can connect them. Construction has a fixed order: setupUi makes the
 * controls, createComponents adds the menu, dialogs and status panels, and wireEvents connects
 * what the two made. Status panel 0 shows the caret position; panel 1 starts with the line width
 * and then shows hints.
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

namespace {

const QString descriptionFilter = QStringLiteral("FILE_ID.DIZ|FILE_ID.DIZ|Alle Dateien (*.*)|*.*");

using Handler = void (TForm1::*)(QObject*);

// The New button's menu, in its order: a new item is one more row (and its handler).
const struct {
    const char* caption;
    // A pointer to member, as the table exists before any form: createComponents stores the new
    // action through it, wireEvents reads it back.
    QAction* TForm1::* item;
    Handler click;
} newMenuItems[] = {
    {"&Normal", &TForm1::Normal1, &TForm1::Normal1Click},
    {"&Mit Vorlage", &TForm1::MitVorlage1, &TForm1::MitVorlage1Click},
};

// The toolbar buttons that run a handler of the form, with the key every
// desktop editor answers for it (for keyboards without an Ö), which runs the
// button's click exactly as the Alt accelerator does. New opens its menu.
const struct {
    TRxSpeedButton* Ui::TForm1::* button;
    Handler click;
    // An empty combination, as for RxSpeedButton4, means no key: wireEvents then sets no shortcut.
    QKeyCombination shortcut;
} buttonClicks[] = {
    {&Ui::TForm1::RxSpeedButton2, &TForm1::RxSpeedButton2Click, Qt::CTRL | Qt::Key_O},
    {&Ui::TForm1::RxSpeedButton3, &TForm1::RxSpeedButton3Click, Qt::CTRL | Qt::Key_S},
    {&Ui::TForm1::RxSpeedButton4, &TForm1::RxSpeedButton4Click, {}},
    {&Ui::TForm1::RxSpeedButton5, &TForm1::RxSpeedButton5Click, Qt::CTRL | Qt::Key_Q},
};

}  // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{
    setupUi(this);
    createComponents();
    wireEvents();
    completeCreation([this] { FormCreate(this); });
}

// Defined here, where TStatusPanelDisplay is a complete type, which the unique_ptr needs to delete
// it.
TForm1::~TForm1() = default;

void TForm1::createComponents()
{
    StatusBar1->addPanel(80, Qt::AlignHCenter, TStatusBar::pbLowered);
    StatusBar1->addPanel(50, Qt::AlignLeft, TStatusBar::pbLowered);
    positionPanel = std::make_unique<TStatusPanelDisplay>(*StatusBar1, 0);

    About1 = new TAbout(this);
    // Only this text is set, so the dialog falls back to the application's title for the name and
    // to "Version 1.00".
    About1->setExtrainfo(QStringLiteral("FREEWARE!"));

    PopupMenu1 = new TPopupMenu(this);
    for (const auto& entry : newMenuItems)
        this->*entry.item = PopupMenu1->addItem(QString::fromUtf8(entry.caption));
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
    // Copies the application pointer and the handler into the closure, which is still called long
    // after wireEvents has returned.
    auto guarded = [application](auto handler) { return [application, handler] { application->guard(handler); }; };
    connect(Memo1, &TMemo::clicked, this, guarded([this] { Memo1Click(Memo1); }));
    // This signal carries arguments, which a guarded handler cannot take. The inner lambda holds
    // key by reference, so it may only run during this call.
    connect(Memo1, &TMemo::keyReleased, this, [this, application](int key, Qt::KeyboardModifiers shift) {
        application->guard([&] { Memo1KeyUp(Memo1, key, shift); });
    });
    for (const auto& entry : newMenuItems) {
        QAction* item = this->*entry.item;
        connect(item, &QAction::triggered, this, guarded([this, item, click = entry.click] { (this->*click)(item); }));
    }
    for (const auto& entry : buttonClicks) {
        TRxSpeedButton* button = this->*entry.button;
        connect(button, &TRxSpeedButton::clicked, this,
                guarded([this, button, click = entry.click] { (this->*click)(button); }));
        if (entry.shortcut != QKeyCombination())
            button->setShortCut(QKeySequence(entry.shortcut));
    }
}

void TForm1::FormCreate(QObject*)
{
    TApplication::instance()->setOnHint([this](QObject* sender) { DisplayHint(sender); });
    StatusBar1->setPanelText(1, QStringLiteral("Maximale Zeilenlänge %1 Zeichen").arg(Memo1->control().wrapWidth()));
    StatusBar1->setPanelText(0, QStringLiteral("1: 1"));
}

void TForm1::DisplayHint(QObject*)
{
    // An empty hint leaves a single blank here; the line width from FormCreate does not come back.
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
    if (!OpenDialog1->Execute())
        return;
    // Made only once the dialog was accepted, and held until the function ends, by an exception
    // too.
    const BusyCursor busy;
    loadFromFile(Memo1->control(), OpenDialog1->filePath());
}

void TForm1::RxSpeedButton3Click(QObject*)
{
    if (!SaveDialog1->Execute())
        return;
    const BusyCursor busy;
    saveToFile(Memo1->control(), SaveDialog1->filePath());
}

// Any released key may have moved the caret, so key and modifiers are ignored and the position is
// worked out afresh.
void TForm1::Memo1KeyUp(QObject*, int&, Qt::KeyboardModifiers)
{
    UpdateCaretPosition(Memo1->control(), *positionPanel);
}

void TForm1::Memo1Click(QObject*)
{
    UpdateCaretPosition(Memo1->control(), *positionPanel);
}
