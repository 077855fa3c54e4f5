#include "TextOffer.h"

#include "MemoText.h"

#include <string_view>
#include <utility>

TextOffer::TextOffer(std::string bytes)
    : m_bytes(std::move(bytes))
{
}

TextOffer::TextOffer(std::function<std::string()> bytes)
    : m_live(std::move(bytes))
{
}

void TextOffer::withdraw()
{
    m_offered = false;
    m_live = nullptr;
    std::string().swap(m_bytes);
}

QStringList TextOffer::formats() const
{
    if (!m_offered)
        return {};
    return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
}

// The X11 clipboard asks for QByteArray when it serves another program.
QVariant TextOffer::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!m_offered || !mimeType.startsWith(QLatin1String("text/plain")))
        return {};
    std::string live;
    std::string_view bytes = m_bytes;
    if (m_live) {
        live = m_live();
        bytes = live;
    }
    if (type.id() == QMetaType::QByteArray)
        return memotext::toClipboardUtf8(bytes);
    return memotext::toClipboard(bytes);
}
