/*
 * Converts between the control's Windows-1252 bytes and Qt's strings, and extracts ranges from the
 * control's rows. Clipboard conversions turn line breaks into LF, whereas toUnicode() keeps every
 * byte so that offsets still match.
 */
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

// One pass each for the length and the characters: a huge selection is
// converted as a program waits for it.
QString toClipboard(std::string_view bytes)
{
    // The storage is uninitialised and the converter writes straight into it, so the computed
    // length must equal what is written.
    QString text(static_cast<qsizetype>(windows1252::utf16LengthWithLineFeeds(bytes)), Qt::Uninitialized);
    windows1252::toUtf16WithLineFeeds(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

QByteArray toClipboardUtf8(std::string_view bytes)
{
    QByteArray text(static_cast<qsizetype>(windows1252::utf8LengthWithLineFeeds(bytes)), Qt::Uninitialized);
    windows1252::toUtf8WithLineFeeds(bytes, text.data());
    return text;
}

std::string_view toPastedBytes(QString& text)
{
    if (text.isEmpty())
        return {};
    // data() detaches the string first, so other QStrings sharing the text keep theirs. The
    // returned view lasts only as long as text lives unmodified.
    auto* const storage = reinterpret_cast<char16_t*>(text.data());
    auto* const bytes = reinterpret_cast<char*>(storage);
    return {bytes,
            windows1252::fromPastedUtf16(std::u16string_view(storage, static_cast<std::size_t>(text.size())), bytes)};
}

std::string textBetween(const EditControl& control, Offset from, Offset to)
{
    from = std::clamp<Offset>(from, 0, control.textLength());
    // Clamping to from as the lower bound turns a reversed range into an empty one.
    to = std::clamp<Offset>(to, from, control.textLength());
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(to - from));
    static constexpr std::string_view hardBreak = "\r\n";
    // Each round takes a row's text and then its line break. With "abc" and a hard break at offset
    // 0, [2, 5) gives "c" up to 3, then CR LF up to 5. A wrapped row adds no bytes, and the next
    // row continues at the same offset.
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
            // A range may begin or end between CR and LF: if from is textEnd + 1, only the LF is
            // taken.
            bytes.append(
                hardBreak.substr(static_cast<std::size_t>(from - textEnd), static_cast<std::size_t>(end - from)));
            from = end;
        }
    }
    return bytes;
}

}  // namespace memotext
