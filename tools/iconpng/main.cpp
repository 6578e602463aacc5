// morenda-iconpng IN.svg OUT.png SIZE
//   Renders the program's SVG icon into a square PNG of SIZE pixels, for the desktop's
//   icon theme folders.
// morenda-iconpng --picture SCALE IN.svg OUT
//   Renders a picture of the windows at its own size times SCALE (1 or 2) into the plain
//   pixels the program shows (ui/picturedata.h).
// A build tool; needs no display.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

#include "ui/picturedata.h"

namespace {

const char usage[] = "Usage: morenda-iconpng IN.svg OUT.png SIZE\n"
                     "       morenda-iconpng --picture SCALE IN.svg OUT\n";

bool write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size()
        && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool picture = args.size() == 5 && args.at(1) == QLatin1String("--picture");
    bool numberOk = false;
    const int number = picture ? args.at(2).toInt(&numberOk) : args.size() == 4 ? args.at(3).toInt(&numberOk) : 0;
    if (!numberOk || number <= 0 || (picture ? number > 2 : number > 1024)) {
        std::fputs(usage, stderr);
        return 2;
    }
    const QString in = picture ? args.at(3) : args.at(1);
    const QString out = picture ? args.at(4) : args.at(2);
    QSvgRenderer renderer(in);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "morenda-iconpng: %s is not a readable SVG picture\n", qPrintable(in));
        return 1;
    }

    bool written = false;
    if (picture) {
        // The picture's own size in the window's units, drawn at SCALE device pixels to
        // each: what a window at that scale shows.
        const QSize size = renderer.defaultSize();
        QImage image(size * number, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(number);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer.render(&painter, QRectF(QPointF(0, 0), size));
        }
        written = write(out, PictureData::encode(image));
    } else {
        QImage image(number, number, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        written = image.save(out, "PNG");
    }
    if (!written) {
        std::fprintf(stderr, "morenda-iconpng: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
