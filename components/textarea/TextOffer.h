#pragma once

#include <QMimeData>
#include <QString>

#include <functional>

// Plain text offered on the clipboard or as the primary selection. It is made
// only when a program asks for it, so offering even a huge text is cheap.
class TextOffer : public QMimeData {
public:
    explicit TextOffer(std::function<QString()> text);

    // Programs that ask from now on get nothing.
    void withdraw();

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::function<QString()> m_text;
};
