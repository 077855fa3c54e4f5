#pragma once

// Qt values in gtest's failure messages as text rather than as an object's
// raw bytes. gtest finds a PrintTo by argument-dependent lookup, that is in
// the namespace of the type: Qt's types are in the global one.

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <gtest/gtest-printers.h>

#include <ostream>
#include <string>

// In quotes, with line breaks, tabs, quotes and other control characters
// escaped, the rest as UTF-8.
inline void PrintTo(const QString& text, std::ostream* out)
{
    std::string shown;
    for (const char c : text.toStdString()) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '\r': shown += "\\r"; break;
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        case '"': shown += "\\\""; break;
        case '\\': shown += "\\\\"; break;
        default:
            if (byte < 0x20) {
                static constexpr char digits[] = "0123456789ABCDEF";
                shown += "\\x";
                shown += digits[byte >> 4];
                shown += digits[byte & 0xF];
            } else {
                shown += c;
            }
        }
    }
    *out << '"' << shown << '"';
}

inline void PrintTo(QChar c, std::ostream* out)
{
    *out << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c.unicode()) << std::dec << std::nouppercase
         << ' ';
    PrintTo(QString(c), out);
}

// As gtest shows a std::string: printable bytes as they are, others escaped.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.toStdString());
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << "QSize(" << size.width() << ", " << size.height() << ')';
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "QPoint(" << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ' ' << rect.width() << 'x' << rect.height() << ')';
}

inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << "QColor(" << color.name(QColor::HexArgb).toStdString() << ')';
}

// Two images that differ in a pixel differ in the checksum of their rows.
inline void PrintTo(const QImage& image, std::ostream* out)
{
    QByteArray rows;
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    *out << "QImage(" << image.width() << 'x' << image.height() << ", format " << image.format() << ", checksum "
         << std::hex << qHash(rows) << std::dec << ')';
}
