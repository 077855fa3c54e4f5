// Build-time tool: turns a picture of resources/art into the file the program
// ships. Usage:
//   kladdo_art bmp ART OUT.bmp
//   kladdo_art ico ART OUT.ico
//   kladdo_art png ART SIZE OUT.png   (square, scaled without smoothing)
#include "BitmapWriter.h"
#include "Exceptions.h"
#include "PixelArt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <iostream>
#include <string>

namespace {

QImage render(const PixelArt& art)
{
    // A new QImage has undefined contents; the loops set every pixel, so it needs no fill.
    QImage image(art.width(), art.height(), QImage::Format_ARGB32);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const int index = art.at(x, y);
            // Must precede the table lookup, because the transparent index may be seeThrough,
            // which is -1 and no valid subscript.
            if (index == art.transparent()) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            const auto& colour = art.table()[static_cast<std::size_t>(index)];
            image.setPixel(x, y, qRgb(colour.red, colour.green, colour.blue));
        }
    return image;
}

void savePng(const PixelArt& art, const std::string& sizeText, const std::string& path)
{
    // stoi stops at the first character that is not part of the number: "48px" gives 48 with used
    // = 2, which differs from the length 4, so it is refused.
    std::size_t used = 0;
    int size = 0;
    try {
        size = std::stoi(sizeText, &used);
    } catch (const std::exception&) {
        // For an empty text used equals the length, 0; the size left at 0 is what gets it refused.
        used = 0;
    }
    if (used != sizeText.size() || size < 1 || size > 4096)
        throw Exception("Ungültige Größe " + sizeText);
    // Fast transformation copies pixels without blending, so no new colours appear. A picture that
    // is not square is stretched.
    const QImage scaled = render(art).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Encoded in memory: QImage::save does not notice a write that falls short.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "PNG"))
        throw Exception("PNG lässt sich nicht erzeugen");
    BitmapWriter::save(BitmapWriter::Bytes(png.begin(), png.end()), path);
}

void convert(const std::string& kind, const std::string& artPath, const std::string& size, const std::string& output)
{
    const PixelArt art = PixelArt::load(artPath);
    if (kind == "bmp")
        BitmapWriter::save(BitmapWriter::bmp(art), output);
    else if (kind == "ico")
        BitmapWriter::save(BitmapWriter::ico(art), output);
    else
        savePng(art, size, output);
}

int run(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    const bool sized = kind == "png";
    // argc counts the program name too: 4 for bmp and ico, 5 for png with its extra size.
    if (!(kind == "bmp" || kind == "ico" || sized) || argc != (sized ? 5 : 4))
        throw Exception("Aufruf: kladdo_art bmp|ico BILD AUSGABE  oder  kladdo_art png BILD GRÖSSE AUSGABE");
    const std::string artPath = argv[2];
    try {
        // The output path is the last argument in both forms.
        convert(kind, artPath, sized ? argv[3] : "", argv[argc - 1]);
    } catch (const Exception& failure) {
        // The parser's messages name at most a line, so the picture's path is put in front here.
        throw Exception(artPath + ": " + failure.message());
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const Exception& failure) {
        std::cerr << "kladdo_art: " << failure.message() << ".\n";
        return 1;
    }
}
