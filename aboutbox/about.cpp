#include "about.h"

#include "Application.h"

#include <QPushButton>
#include <QStyle>

TAboutBox::TAboutBox(QWidget* parent)
    : TForm(parent)
{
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
