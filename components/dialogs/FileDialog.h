#pragma once

#include <QFileDialog>
#include <QObject>
#include <QString>

#include <filesystem>

// The open and save dialogs: non-visual components that show Qt's own
// (non-native) file dialog for one showing each time Execute() is called and
// keep what the user confirmed for the next showing.
//
// Filter is written as "description|pattern|description|pattern", several
// patterns separated by ";". Patterns match case-insensitively, and "*.*"
// matches every name, also one without a dot. FilterIndex counts from 1.
class TFileDialog : public QObject {
    Q_OBJECT

public:
    QString filter() const;
    void setFilter(const QString& filter);
    int filterIndex() const;
    void setFilterIndex(int index);
    QString fileName() const;                  // the full path after a confirmed showing
    // FileName as the system's own path, for the file layer: UTF-16 with
    // backslashes on Windows, the bytes Qt encodes names to elsewhere.
    std::filesystem::path filePath() const;
    void setFileName(const QString& fileName);

    // Shows the dialog modally over all of the program's windows. True when
    // the user confirmed; only then do FileName and FilterIndex change. With
    // no folder in FileName it starts where the system's own dialogs start.
    bool Execute();

protected:
    TFileDialog(QObject* owner, QFileDialog::AcceptMode mode);

private:
    struct FilterEntry {
        QString description;
        QStringList patterns;
    };

    QList<FilterEntry> filterEntries() const;
    static QStringList qtNameFilters(const QList<FilterEntry>& entries);
    static int selectedEntry(const QFileDialog& dialog, const QList<FilterEntry>& entries);
    QWidget* ownerWindow() const;
    static QString startFolder(const QStringList& patterns);
    void configure(QFileDialog& dialog, const QList<FilterEntry>& entries) const;
    void takeResults(const QFileDialog& dialog, const QList<FilterEntry>& entries);

    QFileDialog::AcceptMode m_mode;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fileName;
};

class TOpenDialog : public TFileDialog {
    Q_OBJECT

public:
    explicit TOpenDialog(QObject* owner = nullptr);
};

// Overwrites without asking.
class TSaveDialog : public TFileDialog {
    Q_OBJECT

public:
    explicit TSaveDialog(QObject* owner = nullptr);
};
