#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TAboutBox;

// The about component: holds three texts and shows them in a fresh about
// dialog on each Execute. It has no window of its own.
class TAbout : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ProgramVersion READ programVersion WRITE setProgramVersion)
    Q_PROPERTY(QString Programname READ programname WRITE setProgramname)
    Q_PROPERTY(QString Extrainfo READ extrainfo WRITE setExtrainfo)

public:
    explicit TAbout(QObject* owner = nullptr);

    QPointer<TAboutBox> box;    // the dialog of the Execute under way, null otherwise

    QString programVersion() const;
    void setProgramVersion(const QString& text);
    QString programname() const;
    void setProgramname(const QString& text);
    QString extrainfo() const;
    void setExtrainfo(const QString& text);

    // Shows the dialog modally; true however it was closed.
    Q_INVOKABLE bool Execute();

private:
    QString m_programVersion;
    QString m_programname;
    QString m_extrainfo;
};
