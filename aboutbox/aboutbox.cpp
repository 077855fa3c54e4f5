#include "aboutbox.h"

#include "Application.h"
#include "about.h"

#include <memory>

TAbout::TAbout(QObject* owner)
    : QObject(owner)
{
}

QString TAbout::programVersion() const
{
    return m_programVersion;
}
void TAbout::setProgramVersion(const QString& text)
{
    m_programVersion = text;
}
QString TAbout::programname() const
{
    return m_programname;
}
void TAbout::setProgramname(const QString& text)
{
    m_programname = text;
}
QString TAbout::extrainfo() const
{
    return m_extrainfo;
}
void TAbout::setExtrainfo(const QString& text)
{
    m_extrainfo = text;
}

bool TAbout::Execute()
{
    // A top-level widget cannot have a non-widget owner, so the dialog is held
    // here for this one showing and freed on every way out, failures included.
    const auto dialog = std::make_unique<TAboutBox>();
    box = dialog.get();
    box->Name->setCaption(m_programname);
    box->Version->setCaption(m_programVersion);
    box->Extrainfo->setCaption(m_extrainfo);
    if (m_programname.isEmpty())
        box->Name->setCaption(TApplication::instance()->title());
    if (m_programVersion.isEmpty())
        box->Version->setCaption(QStringLiteral("Version 1.00"));
    box->describeForScreenReaders();
    box->showModal();
    return true;
}
