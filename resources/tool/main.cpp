// Build-time tool: turns a picture of resources/art into the file the program
// ships. Usage:
//   kladdo_art bmp ART OUT.bmp
//   kladdo_art ico ART OUT.ico
//   kladdo_art png ART SIZE OUT.png   (square, scaled without smoothing)
#include "BitmapWriter.h"
#include "Exceptions.h"
#include "PixelArt.h"

#include <QImage>
#include <QString>

#include <iostream>
#include <string>

namespace {

QImage render(const PixelArt& art)
{
    QImage image(art.width(), art.height(), QImage::Format_ARGB32);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const int index = art.at(x, y);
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
    std::size_t used = 0;
    int size = 0;
    try {
        size = std::stoi(sizeText, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != sizeText.size() || size < 1 || size > 4096)
        throw Exception("Ungültige Größe " + sizeText);
    const QImage scaled = render(art).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromStdString(path), "PNG"))
        throw EFCreateError(substitute("Kann Datei %s nicht erstellen", path));
}

int run(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind == "bmp" && argc == 4)
        BitmapWriter::save(BitmapWriter::bmp(PixelArt::load(argv[2])), argv[3]);
    else if (kind == "ico" && argc == 4)
        BitmapWriter::save(BitmapWriter::ico(PixelArt::load(argv[2])), argv[3]);
    else if (kind == "png" && argc == 5)
        savePng(PixelArt::load(argv[2]), argv[3], argv[4]);
    else
        throw Exception("Aufruf: kladdo_art bmp|ico BILD AUSGABE  oder  kladdo_art png BILD GRÖSSE AUSGABE");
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
