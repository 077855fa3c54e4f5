#pragma once

#include <QMimeData>
#include <QString>

#include <functional>
#include <memory>
#include <string>

// Plain text offered on the clipboard or as the primary selection, held as
// the text control's bytes (Windows-1252, CR LF). It is converted only when
// a program asks for it, and then straight into what was asked for: UTF-8
// bytes for another program (Qt would otherwise make Unicode of it and then
// UTF-8 of that), Unicode for this one. So offering even a huge text is cheap.
class TextOffer : public QMimeData {
public:
    explicit TextOffer(std::string bytes);                   // a copy, as Ctrl+C makes
    explicit TextOffer(std::function<std::string()> bytes);  // the bytes as they are when asked

    // Programs that ask from now on get nothing.
    void withdraw();

    QStringList formats() const override;

    // The bytes as offered now, none once withdrawn. A transfer to another
    // program keeps them for as long as it runs, whatever is offered later.
    std::shared_ptr<const std::string> bytes() const;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const std::string> m_bytes;
    std::function<std::string()> m_live;
    bool m_offered = true;
};
