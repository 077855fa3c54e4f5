#include "aboutbox.h"

#include "Application.h"
#include "about.h"

#include <memory>

TAbout::TAbout(QObject* owner)
    : QObject(owner)
{
}

QString TAbout::ProgramVersion() const { return programVersion; }
void TAbout::setProgramVersion(const QString& text) { programVersion = text; }
QString TAbout::Programname() const { return programname; }
void TAbout::setProgramname(const QString& text) { programname = text; }
QString TAbout::Extrainfo() const { return extrainfo; }
void TAbout::setExtrainfo(const QString& text) { extrainfo = text; }

bool TAbout::Execute()
{
    // A top-level widget cannot have a non-widget owner, so the dialog is held
    // here for this one showing and freed on every way out, failures included.
    const auto dialog = std::make_unique<TAboutBox>();
    box = dialog.get();
    box->Name->setCaption(programname);
    box->Version->setCaption(programVersion);
    box->Extrainfo->setCaption(extrainfo);
    if (programname.isEmpty())
        box->Name->setCaption(TApplication::instance()->Title());
    if (programVersion.isEmpty())
        box->Version->setCaption(QStringLiteral("Version 1.00"));
    box->ShowModal();
    return true;
}
