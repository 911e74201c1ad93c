// orvo_skin_artwork <output folder>: draws the skin bitmaps into <output folder>/skin/<id>.rgb, listed in
// <output folder>/OrvoRES.qrc for rcc, and their twins for screens scaled up into <id>@2x.rgb, listed in
// OrvoRES2x.qrc (see SkinBitmapFormat.h).
// Exit code 1 when a file cannot be written.

#include "SkinArtwork.h"

#include <SkinBitmapFormat.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include <zstd.h>

namespace {

// Packs about as tightly as rcc's own default, and quickly enough for every build.
constexpr int kPackingLevel = 12;

// One zstd frame with a small window (SkinBitmapFormat.h); empty when zstd fails.
QByteArray packBitmap(const QByteArray& raw)
{
    ZSTD_CCtx* packer = ZSTD_createCCtx();
    if (packer == nullptr) {
        return QByteArray();
    }
    QByteArray packed(qsizetype(ZSTD_compressBound(std::size_t(raw.size()))), Qt::Uninitialized);
    ZSTD_CCtx_setParameter(packer, ZSTD_c_compressionLevel, kPackingLevel);
    ZSTD_CCtx_setParameter(packer, ZSTD_c_windowLog, skin::kBitmapWindowLog);
    const std::size_t size =
        ZSTD_compress2(packer, packed.data(), std::size_t(packed.size()), raw.constData(), std::size_t(raw.size()));
    ZSTD_freeCCtx(packer);
    if (ZSTD_isError(size)) {
        return QByteArray();
    }
    packed.truncate(qsizetype(size));
    return packed;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvo_skin_artwork <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("skin"))) {
        std::fprintf(stderr, "orvo_skin_artwork: cannot create %s/skin\n", argv[1]);
        return 1;
    }
    // Each bitmap for screens at the window's own density, and its twin for screens scaled up in a list of its
    // own: a program on an ordinary screen never maps the larger set.
    for (int ratio : {1, skin::kDensePixelRatio}) {
        artwork::setPixelRatio(ratio);
        QString qrc;
        QTextStream list(&qrc);
        list << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/skin\">\n";
        for (int id : kDrawnBitmapIds) {
            const QString name = skin::bitmapName(id, ratio);
            QFile bitmap(out.filePath(QStringLiteral("skin/") + name));
            const QByteArray data = packBitmap(skin::encodeBitmap(drawSkinBitmap(id)));
            if (data.isEmpty() || !bitmap.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                bitmap.write(data) != data.size()) {
                std::fprintf(stderr, "orvo_skin_artwork: cannot write %s\n", qPrintable(bitmap.fileName()));
                return 1;
            }
            list << "    <file alias=\"" << name << "\">skin/" << name << "</file>\n";
        }
        list << "</qresource>\n</RCC>\n";
        const QString listName = ratio == 1 ? QStringLiteral("OrvoRES.qrc") : QStringLiteral("OrvoRES2x.qrc");
        QFile file(out.filePath(listName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qrc.toUtf8()) < 0) {
            std::fprintf(stderr, "orvo_skin_artwork: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
