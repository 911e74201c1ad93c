#include "SkinResources.h"

#include "SkinLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QResource>

CSkinResources::CSkinResources() : m_brush(QColor(52, 52, 52))
{
    const QFont base = QGuiApplication::font();
    for (int n = 0; n < FontCount; ++n) {
        m_fonts[n] = base;
        if (n > 0) {
            m_fonts[n].setPixelSize(n);
        }
    }
}

CSkinResources::~CSkinResources()
{
    release();
}

bool CSkinResources::loadResourceFile(const QString& path)
{
    release();
    if (!QResource::registerResource(path)) {
        return false;
    }
    m_resourceFile = path;
    return true;
}

bool CSkinResources::loadResourceFileBesideProgram()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("OrvoRES.rcc");
    // The build tree keeps it beside the program; an installed program finds it under <prefix>/share/orvo.
    return loadResourceFile(programDir.filePath(name)) ||
           loadResourceFile(programDir.filePath(QStringLiteral(ORVO_DATA_FROM_PROGRAM "/") + name));
}

int CSkinResources::loadBitmaps()
{
    int found = 0;
    for (int id : skin::kSkinBitmapIds) {
        if (QFile::exists(bitmapPath(id))) {
            m_bitmaps.try_emplace(id);
            ++found;
        }
    }
    return found;
}

void CSkinResources::setBitmap(int id, const QPixmap& pixmap)
{
    if (pixmap.isNull()) {
        m_bitmaps.erase(id);
    } else {
        m_bitmaps[id] = pixmap;
    }
}

QPixmap CSkinResources::bitmap(int id) const
{
    auto it = m_bitmaps.find(id);
    if (it == m_bitmaps.end()) {
        return QPixmap();
    }
    if (it->second.isNull()) {
        // Through QImage, so that no copy stays behind in the global pixmap cache after release().
        QImage image(bitmapPath(id));
        if (image.isNull()) {
            m_bitmaps.erase(it);
            return QPixmap();
        }
        it->second = QPixmap::fromImage(std::move(image));
    }
    return it->second;
}

const QFont& CSkinResources::font(int index) const
{
    return (index >= 0 && index < FontCount) ? m_fonts[index] : m_fonts[0];
}

void CSkinResources::release()
{
    m_bitmaps.clear();
    if (!m_resourceFile.isEmpty()) {
        QResource::unregisterResource(m_resourceFile);
        m_resourceFile.clear();
    }
}
