// make_icons: the program's drawn icon ("Program" of gui/shell/Pictures) as the files of an
// icon theme, for the package: OUT/scalable/apps/rprofile.svg and OUT/NxN/apps/rprofile.png.
//   make_icons OUT [SIZE...]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "gui/shell/Pictures.h"

namespace {

const QString kPicture = QStringLiteral("Program");

bool WriteSvg(const QString& file) {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRectF(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("rprofile"));
    QPainter p(&svg);
    p.setRenderHint(QPainter::Antialiasing);
    return rpgui::PaintPicture(kPicture, p);
}

bool WritePng(const QString& file, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block destroys the painter before the save, so all drawing has ended by the
        // time the image is written out.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The picture is laid out on 32 by 32 units, as in the SVG's view box, so a size of 48
        // scales it by 1.5.
        p.scale(size / 32.0, size / 32.0);
        if (!rpgui::PaintPicture(kPicture, p)) return false;
    }
    return image.save(file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures are painted without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icons OUT [SIZE...]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QList<int> sizes;
    // An argument that is not a number becomes 0 here, and the size > 0 test in the loop refuses
    // it.
    for (int i = 2; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    // The directory has to exist before the SVG can be created in it, hence mkpath on the left of
    // the &&.
    bool ok = QDir(out).mkpath(QStringLiteral("scalable/apps")) &&
              WriteSvg(out + QStringLiteral("/scalable/apps/rprofile.svg"));
    for (int size : sizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        ok = ok && size > 0 && QDir(out).mkpath(dir) &&
             WritePng(dir + QStringLiteral("/rprofile.png"), size);
    }
    // Once ok is false, the loop skips all remaining sizes; files already written stay in place.
    if (!ok) std::fprintf(stderr, "make_icons: could not write the icons to %s\n", argv[1]);
    return ok ? 0 : 1;
}
