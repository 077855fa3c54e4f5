#include "MemoText.h"

#include "Windows1252.h"

#include <QStringView>

#include <algorithm>

namespace memotext {

using Offset = EditControl::Offset;

QString toUnicode(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(static_cast<char16_t>(windows1252::toCodePoint(static_cast<unsigned char>(byte))));
    return text;
}

std::string fromUnicode(const QString& text)
{
    return windows1252::fromUtf16(
        std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())));
}

// One pass: a huge selection is converted as a program waits for it.
QString toClipboard(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* const first = text.data();
    QChar* out = first;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        *out++ = QChar(static_cast<char16_t>(windows1252::toCodePoint(static_cast<unsigned char>(bytes[i]))));
    }
    text.truncate(out - first);
    return text;
}

std::string textBetween(const EditControl& control, Offset from, Offset to)
{
    from = std::clamp<Offset>(from, 0, control.textLength());
    to = std::clamp<Offset>(to, from, control.textLength());
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(to - from));
    static constexpr std::string_view hardBreak = "\r\n";
    for (Offset row = control.lineFromChar(from); from < to; ++row) {
        const Offset rowStart = control.lineIndex(row);
        if (rowStart < 0)
            break;
        const std::string_view text = control.rowText(row);
        const Offset textEnd = rowStart + static_cast<Offset>(text.size());
        if (from < textEnd) {
            const Offset end = std::min(to, textEnd);
            bytes.append(text.substr(static_cast<std::size_t>(from - rowStart), static_cast<std::size_t>(end - from)));
            from = end;
        }
        if (from < to && control.rowEndsWithHardBreak(row)) {
            const Offset end = std::min(to, textEnd + 2);
            bytes.append(
                hardBreak.substr(static_cast<std::size_t>(from - textEnd), static_cast<std::size_t>(end - from)));
            from = end;
        }
    }
    return bytes;
}

}  // namespace memotext
