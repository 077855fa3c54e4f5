#include "TextOffer.h"

#include <utility>

TextOffer::TextOffer(std::function<QString()> text)
    : m_text(std::move(text))
{
}

void TextOffer::withdraw()
{
    m_text = nullptr;
}

QStringList TextOffer::formats() const
{
    if (!m_text)
        return {};
    return {QStringLiteral("text/plain")};
}

QVariant TextOffer::retrieveData(const QString& mimeType, QMetaType) const
{
    if (!m_text || !mimeType.startsWith(QLatin1String("text/plain")))
        return {};
    return m_text();
}
