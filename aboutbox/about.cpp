/*
 * Fills the about dialog with the application's icon and title, closes it on OK and joins its
 * texts into one accessible description. Captions must be set before describeForScreenReaders
 * runs, because it reads them once and does not follow later changes.
 */
#include "about.h"

#include "Application.h"

#include <QAccessible>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

TAboutBox::TAboutBox(QWidget* parent)
    : TForm(parent)
{
    // Creates the controls, so it must precede wiring and FormCreate, which both use them.
    setupUi(this);
    wireEvents();
    completeCreation([this] { FormCreate(this); });
}

void TAboutBox::wireEvents()
{
    connect(OKButton, &QPushButton::clicked, this, [this] {
        TApplication::instance()->guard([this] {
            setModalResult(mrOk);
            OKButtonClick(OKButton);
        });
    });
}

void TAboutBox::FormCreate(QObject*)
{
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    Image1->setPixmap(TApplication::instance()->icon().pixmap(iconSize, iconSize));
    Image1->resize(Image1->sizeHint());
    Name->setCaption(TApplication::instance()->title());
}

void TAboutBox::OKButtonClick(QObject*)
{
    close();
}

void TAboutBox::describeForScreenReaders()
{
    QStringList texts;
    for (const TLabel* label : {Name, Version, Extrainfo}) {
        const QString shown =
            QAccessible::queryAccessibleInterface(const_cast<TLabel*>(label))->text(QAccessible::Name);
        // Blank texts are skipped: "A", "" and "B" give "A, B".
        if (!shown.trimmed().isEmpty())
            texts.append(shown);
    }
    setAccessibleDescription(texts.join(QStringLiteral(", ")));
}
