#include "SkinResources.h"

#include "SkinBitmapFormat.h"
#include "SkinItem.h"
#include "layout/Windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QResource>

#include <algorithm>

CSkinResources::CSkinResources() : m_brush(toQColor(skin::kPanelColour))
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

namespace {

// Registers a resource file for as long as the result or a copy of it lives; nullptr when it cannot.
std::shared_ptr<const QString> registerResourceFile(const QString& path)
{
    if (!QResource::registerResource(path)) {
        return nullptr;
    }
    return std::shared_ptr<const QString>(new QString(path), [](const QString* registered) {
        QResource::unregisterResource(*registered);
        delete registered;
    });
}

} // namespace

bool CSkinResources::loadResourceFile(const QString& path)
{
    release();
    // A bitmap that rcc stored uncompressed is a view of the mapped file: it stays registered until the last
    // bitmap taken from it is gone.
    m_registration = registerResourceFile(path);
    if (m_registration == nullptr) {
        return false;
    }
    // The twins for screens scaled up lie beside it in a file of their own, mapped only where they are used.
    if (qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0) {
        m_denseRegistration = registerResourceFile(denseFileOf(path));
    }
    return true;
}

QString CSkinResources::denseFileOf(const QString& path)
{
    const QString suffix = QStringLiteral(".rcc");
    const QString stem = path.endsWith(suffix) ? path.chopped(suffix.size()) : path;
    return stem + QStringLiteral("%1x.rcc").arg(skin::kDensePixelRatio);
}

bool CSkinResources::loadResourceFileBesideProgram()
{
    for (const QString& path : placesBesideProgram(QStringLiteral("OrvoRES.rcc"))) {
        if (loadResourceFile(path)) {
            return true;
        }
    }
    return false;
}

QStringList CSkinResources::placesBesideProgram(const QString& relativePath)
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(relativePath),
            QDir::cleanPath(programDir.filePath(QStringLiteral(ORVO_DATA_FROM_PROGRAM "/") + relativePath))};
}

int CSkinResources::loadBitmaps()
{
    // The denser set where a screen is denser than the window's pixels and the file of it came whole: painted at
    // a ratio of 1.5 it still loses less than the plain set scaled up.
    m_pixelRatio =
        m_denseRegistration != nullptr && std::all_of(std::begin(skin::kSkinBitmapIds), std::end(skin::kSkinBitmapIds),
                                                      [](int id) {
                                                          return !QFile::exists(bitmapPath(id)) ||
                                                                 QFile::exists(bitmapPath(id, skin::kDensePixelRatio));
                                                      })
            ? skin::kDensePixelRatio
            : 1;
    int found = 0;
    for (int id : skin::kSkinBitmapIds) {
        if (QFile::exists(bitmapPath(id))) {
            m_bitmaps.try_emplace(id);
            ++found;
        }
    }
    return found;
}

void CSkinResources::prefetch(const std::vector<int>& ids)
{
    if (m_prefetcher.joinable()) {
        m_prefetcher.join();
    }
    std::vector<std::pair<int, std::promise<QImage>>> work;
    for (int id : ids) {
        auto it = m_bitmaps.find(id);
        if (it != m_bitmaps.end() && it->second.isNull() && m_pending.count(id) == 0) {
            work.emplace_back(id, std::promise<QImage>());
            m_pending.emplace(id, work.back().second.get_future());
        }
    }
    if (work.empty()) {
        return;
    }
    m_prefetcher =
        std::thread([work = std::move(work), ratio = m_pixelRatio, registration = registrationInUse()]() mutable {
            for (auto& [id, result] : work) {
                result.set_value(takeBitmap(id, ratio, registration));
            }
        });
}

void CSkinResources::prefetchFonts(const QString& sample, const std::vector<int>& indices)
{
    if (m_fontWarmer.joinable()) {
        m_fontWarmer.join();
    }
    std::vector<QFont> fonts;
    for (int index : indices) {
        fonts.push_back(font(index));
    }
    m_fontWarmer = std::thread([sample, fonts = std::move(fonts)] {
        for (const QFont& f : fonts) {
            QFontMetrics(f).horizontalAdvance(sample);
        }
    });
}

void CSkinResources::finishPrefetch()
{
    if (m_prefetcher.joinable()) {
        m_prefetcher.join();
    }
    if (m_fontWarmer.joinable()) {
        m_fontWarmer.join();
    }
}

QImage CSkinResources::takeBitmap(int id, int pixelRatio, std::shared_ptr<const QString> registration)
{
    return skin::decodeBitmap(QResource(bitmapPath(id, pixelRatio)).uncompressedData(), std::move(registration),
                              pixelRatio);
}

QString CSkinResources::bitmapPath(int id, int pixelRatio)
{
    return QStringLiteral(":/skin/") + skin::bitmapName(id, pixelRatio);
}

void CSkinResources::setBitmap(int id, const QImage& image)
{
    m_pending.erase(id);
    if (image.isNull()) {
        m_bitmaps.erase(id);
    } else {
        m_bitmaps[id] = image;
    }
}

QImage CSkinResources::bitmap(int id) const
{
    auto it = m_bitmaps.find(id);
    if (it == m_bitmaps.end()) {
        return QImage();
    }
    if (it->second.isNull()) {
        auto pending = m_pending.find(id);
        QImage image;
        if (pending != m_pending.end()) {
            image = pending->second.get();
            m_pending.erase(pending);
        } else {
            image = takeBitmap(id, m_pixelRatio, registrationInUse());
        }
        if (image.isNull()) {
            qWarning("OrvoRES.rcc: skin bitmap %d is damaged; the windows paint without it", id);
            m_bitmaps.erase(it);
            return QImage();
        }
        it->second = std::move(image);
    }
    return it->second;
}

const QFont& CSkinResources::font(int index) const
{
    return (index >= 0 && index < FontCount) ? m_fonts[index] : m_fonts[0];
}

void CSkinResources::release()
{
    finishPrefetch();
    m_pending.clear();
    m_bitmaps.clear();
    m_registration.reset();
    m_denseRegistration.reset();
    m_pixelRatio = 1;
}
