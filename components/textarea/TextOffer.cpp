/*
 * Holds either fixed bytes or a function that yields them, depending on the constructor used. Qt's
 * requests arrive in retrieveData(), while bytes() hands out the unconverted text; both test the
 * same offered flag first, so withdraw() closes both ways at once.
 */
#include "TextOffer.h"

#include "MemoText.h"
#include "SelectionServer.h"

#include <string_view>
#include <utility>

TextOffer::TextOffer(std::string bytes)
    : m_bytes(std::make_shared<const std::string>(std::move(bytes)))
{
    SelectionServer::serveLargeTextOffers();
}

TextOffer::TextOffer(std::function<std::string()> bytes)
    : m_live(std::move(bytes))
{
    SelectionServer::serveLargeTextOffers();
}

void TextOffer::withdraw()
{
    m_offered = false;
    m_live = nullptr;
    m_bytes.reset();
}

std::shared_ptr<const std::string> TextOffer::bytes() const
{
    if (!m_offered)
        return nullptr;
    // A live offer is read afresh on each call, so two calls may return different texts.
    if (m_live)
        return std::make_shared<const std::string>(m_live());
    return m_bytes;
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
    // Owns the text that the view below points into until the conversion is done.
    std::string live;
    std::string_view bytes = m_bytes ? std::string_view(*m_bytes) : std::string_view();
    if (m_live) {
        live = m_live();
        bytes = live;
    }
    if (type.id() == QMetaType::QByteArray)
        return memotext::toClipboardUtf8(bytes);
    return memotext::toClipboard(bytes);
}
