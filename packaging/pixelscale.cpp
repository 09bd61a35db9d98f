// Build tool: enlarges pixel art by a whole factor, each source pixel becoming a solid block, and writes
// it as PNG for the icon theme. Usage: pixelscale SOURCE FACTOR TARGET.png
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE FACTOR TARGET.png\n", argv[0]);
        return 2;
    }
    QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    bool ok = false;
    const int factor = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || factor < 1) {
        std::fprintf(stderr, "%s: factor must be a whole number of at least 1: %s\n", argv[0], argv[2]);
        return 2;
    }
    // Fast transformation is nearest-neighbour: at a whole factor it copies pixels, so edges stay sharp.
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(source.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
