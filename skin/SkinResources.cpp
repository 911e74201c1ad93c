/*
 * Loads the skin's resource file and hands out its bitmaps and fonts. The file's registration is
 * held by shared pointers that decoded images and CBitmapRows also keep, so the mapped file
 * outlives release() while anything painted from it lives. loadBitmaps() marks each present id
 * with a null image; bitmap() decodes and caches it on first use, while rows() streams a
 * zstd-packed bitmap band by band without caching it. A damaged bitmap is dropped from the map
 * after one warning, so later lookups return null quietly. Fonts are fixed at construction; a
 * background thread may warm the font database until the next prefetch or release.
 */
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
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

#include <zstd.h>

CSkinResources::CSkinResources() : m_brush(toQColor(skin::kPanelColour))
{
    // Font 0 keeps the application font's own size; every other index n is set to n pixels, so the
    // index equals the character height.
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
    // The deleter unregisters the file when the last copy of the pointer goes, which may be a
    // decoded image long after release().
    return std::shared_ptr<const QString>(new QString(path), [](const QString* registered) {
        QResource::unregisterResource(*registered);
        delete registered;
    });
}

} // namespace

bool CSkinResources::loadResourceFile(const QString& path)
{
    // Releasing first clears the bitmap entries and resets the ratio, so loadBitmaps() must run
    // again after a new file is loaded.
    release();
    // A bitmap that rcc stored uncompressed is a view of the mapped file: it stays registered until the last
    // bitmap taken from it is gone.
    m_registration = registerResourceFile(path);
    if (m_registration == nullptr) {
        return false;
    }
    // The twins for screens scaled up lie beside it in a file of their own, mapped only where they are used.
    if (qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0) {
        // A missing dense file leaves this pointer null and the call still returns true;
        // loadBitmaps() then keeps the ratio at 1.
        m_denseRegistration = registerResourceFile(denseFileOf(path));
    }
    return true;
}

QString CSkinResources::denseFileOf(const QString& path)
{
    const QString suffix = QStringLiteral(".rcc");
    // Example: "a/OrvoRES.rcc" gives "a/OrvoRES2x.rcc"; a path without the suffix, "data", gives
    // "data2x.rcc".
    const QString stem = path.endsWith(suffix) ? path.chopped(suffix.size()) : path;
    return stem + QStringLiteral("%1x.rcc").arg(skin::kDensePixelRatio);
}

bool CSkinResources::loadResourceFileBesideProgram()
{
    // The first place that registers wins; later places are not tried.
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
    // cleanPath folds the relative steps of the ORVO_DATA_FROM_PROGRAM path into the program
    // folder, giving the second place to look.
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
                                                          // An id with no plain bitmap does not count against
                                                          // the dense set; one with a plain bitmap but no twin
                                                          // makes the whole set fall back to ratio 1, so every
                                                          // window paints from one density.
                                                          return !QFile::exists(bitmapPath(id)) ||
                                                                 QFile::exists(bitmapPath(id, skin::kDensePixelRatio));
                                                      })
            ? skin::kDensePixelRatio
            : 1;
    int found = 0;
    // Only plain names are checked: at ratio 2 the test above has already shown that every found
    // id has its twin.
    for (int id : skin::kSkinBitmapIds) {
        if (QFile::exists(bitmapPath(id))) {
            // try_emplace leaves an image already put there by setBitmap untouched.
            m_bitmaps.try_emplace(id);
            ++found;
        }
    }
    return found;
}

void CSkinResources::prefetchFonts(const QString& sample, const std::vector<int>& indices)
{
    // A previous warm-up must finish before its std::thread is assigned over, since assigning to a
    // joinable thread calls std::terminate.
    if (m_fontWarmer.joinable()) {
        m_fontWarmer.join();
    }
    std::vector<QFont> fonts;
    for (int index : indices) {
        // The fonts are copied into the vector and moved into the lambda, so the thread reads no
        // member of this object.
        fonts.push_back(font(index));
    }
    m_fontWarmer = std::thread([sample, fonts = std::move(fonts)] {
        for (const QFont& f : fonts) {
            // The width is discarded; only the face lookup it triggers matters.
            QFontMetrics(f).horizontalAdvance(sample);
        }
    });
}

void CSkinResources::finishPrefetch()
{
    if (m_fontWarmer.joinable()) {
        m_fontWarmer.join();
    }
}

QImage CSkinResources::takeBitmap(int id, int pixelRatio, std::shared_ptr<const QString> registration)
{
    // The registration travels as decodeBitmap's keepAlive, so an image viewing resource memory
    // keeps the file mapped.
    return skin::decodeBitmap(bitmapBytes(id, pixelRatio), std::move(registration), pixelRatio);
}

QString CSkinResources::bitmapPath(int id, int pixelRatio)
{
    return QStringLiteral(":/skin/") + skin::bitmapName(id, pixelRatio);
}

void CSkinResources::setBitmap(int id, const QImage& image)
{
    // A null image erases the id, so bitmap() and rows() then treat it as absent rather than as
    // not yet taken.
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
    // A null entry means found but not decoded: decoding happens here, once, under the
    // registration of the current ratio.
    if (it->second.isNull()) {
        QImage image = takeBitmap(id, m_pixelRatio, registrationInUse());
        if (image.isNull()) {
            qWarning("OrvoRES.rcc: skin bitmap %d is damaged; the windows paint without it", id);
            // Erasing keeps the warning to one per bitmap: later calls return null at the find
            // above.
            m_bitmaps.erase(it);
            return QImage();
        }
        it->second = std::move(image);
    }
    return it->second;
}

namespace {

bool isPacked(const QByteArray& data)
{
    // The zstd frame magic is read little-endian; data without it is passed on as unpacked bitmap
    // data.
    return data.size() >= 4 && qFromLittleEndian<quint32>(data.constData()) == ZSTD_MAGICNUMBER;
}

} // namespace

QByteArray CSkinResources::bitmapBytes(int id, int pixelRatio)
{
    // uncompressedData undoes any compression rcc applied itself; a missing resource gives empty
    // data, which isPacked rejects and which is returned as it is.
    const QByteArray stored = QResource(bitmapPath(id, pixelRatio)).uncompressedData();
    if (!isPacked(stored)) {
        return stored;
    }
    const unsigned long long size = ZSTD_getFrameContentSize(stored.constData(), std::size_t(stored.size()));
    // The largest valid bitmap: a row of 8192 pixels is 24576 bytes, so 12 + 24576 × 8192 =
    // 201326604 bytes; frames claiming more are refused before allocating.
    const qsizetype largest =
        skin::kBitmapHeaderSize + skin::bitmapRowBytes(skin::kBitmapMaxSide) * skin::kBitmapMaxSide;
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR || size > quint64(largest)) {
        return QByteArray();
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const std::size_t unpacked =
        ZSTD_decompress(bytes.data(), std::size_t(bytes.size()), stored.constData(), std::size_t(stored.size()));
    // A frame that unpacks to fewer bytes than its header claimed counts as damaged.
    return !ZSTD_isError(unpacked) && unpacked == size ? bytes : QByteArray();
}

CBitmapRows CSkinResources::rows(int id) const
{
    CBitmapRows rows;
    auto it = m_bitmaps.find(id);
    if (it == m_bitmaps.end()) {
        return rows;
    }
    // Only an entry not yet decoded is streamed; once bitmap() has cached the image, the rows are
    // served from it.
    if (it->second.isNull()) {
        const QResource resource(bitmapPath(id, m_pixelRatio));
        // A view is taken only when rcc left the bytes uncompressed, as only then do they lie in
        // the mapped file; otherwise stored is empty and the whole-image path below is taken.
        const QByteArray stored =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()))
                : QByteArray();
        if (isPacked(stored)) {
            rows.m_packed = stored;
            // The band reader holds the registration itself because m_packed points into the
            // mapped file.
            rows.m_registration = registrationInUse();
            rows.m_unpacker = ZSTD_createDCtx();
            char header[skin::kBitmapHeaderSize] = {};
            quint32 side[2];
            // The header is read through the stream, leaving the unpacker at the first pixel row;
            // header starts zeroed, so a failed read leaves sides of 0.
            const bool read = rows.m_unpacker != nullptr && rows.unpack(header, sizeof header) &&
                              std::memcmp(header, skin::kBitmapMagic, sizeof skin::kBitmapMagic) == 0;
            std::memcpy(side, header + sizeof skin::kBitmapMagic, sizeof side);
            const unsigned long long expected =
                ZSTD_getFrameContentSize(stored.constData(), std::size_t(stored.size()));
            // The frame's declared size must match the header's sides exactly, so next() can
            // unpack whole rows down to the last.
            if (!read || side[0] == 0 || side[1] == 0 || side[0] > skin::kBitmapMaxSide ||
                side[1] > skin::kBitmapMaxSide ||
                expected != quint64(skin::kBitmapHeaderSize + skin::bitmapRowBytes(side[0]) * side[1])) {
                qWarning("OrvoRES.rcc: skin bitmap %d is damaged; the windows paint without it", id);
                m_bitmaps.erase(it);
                // A streamed bitmap is not cached: each rows() call unpacks it afresh from the
                // packed bytes.
                return CBitmapRows();
            }
            rows.m_size = QSize(int(side[0]), int(side[1]));
            rows.m_pixelRatio = m_pixelRatio;
            return rows;
        }
        // Stored otherwise: taken whole, as bitmap() does.
        if (bitmap(id).isNull()) {
            return rows;
        }
    }
    rows.m_whole = it->second;
    rows.m_size = rows.m_whole.size();
    rows.m_pixelRatio = qRound(rows.m_whole.devicePixelRatio());
    return rows;
}

CBitmapRows::CBitmapRows(CBitmapRows&& other) noexcept
{
    *this = std::move(other);
}

CBitmapRows& CBitmapRows::operator=(CBitmapRows&& other) noexcept
{
    if (this != &other) {
        // This object's own context is freed before the other's is taken; the other is left with
        // no size and no context, so it is invalid and its destructor frees nothing.
        ZSTD_freeDCtx(m_unpacker);
        m_size = std::exchange(other.m_size, QSize());
        m_pixelRatio = other.m_pixelRatio;
        m_top = other.m_top;
        m_nextRow = other.m_nextRow;
        m_whole = std::move(other.m_whole);
        m_packed = std::move(other.m_packed);
        m_packedRead = other.m_packedRead;
        m_unpacker = std::exchange(other.m_unpacker, nullptr);
        m_band = std::move(other.m_band);
        m_registration = std::move(other.m_registration);
    }
    return *this;
}

CBitmapRows::~CBitmapRows()
{
    ZSTD_freeDCtx(m_unpacker);
}

bool CBitmapRows::unpack(char* into, qsizetype size)
{
    ZSTD_outBuffer out{into, std::size_t(size), 0};
    ZSTD_inBuffer in{m_packed.constData(), std::size_t(m_packed.size()), std::size_t(m_packedRead)};
    while (out.pos < out.size) {
        // The sum of both positions makes a call that consumes input without output, or the
        // reverse, still count as progress.
        const std::size_t before = in.pos + out.pos;
        const std::size_t result = ZSTD_decompressStream(m_unpacker, &out, &in);
        // An error, the frame's end, or no progress at all before the bytes asked for: damaged.
        if (ZSTD_isError(result) || (out.pos < out.size && (result == 0 || in.pos + out.pos == before))) {
            return false;
        }
    }
    // The read position is stored only on success; the context keeps its own state between calls.
    m_packedRead = qsizetype(in.pos);
    return true;
}

QImage CBitmapRows::next(int rows)
{
    // Example: height 100, 96 rows read, 16 asked: count is 4, and a further call gives count 0
    // and a null image.
    const int count = std::min(rows, m_size.height() - m_nextRow);
    if (!isValid() || count <= 0) {
        return QImage();
    }
    m_top = m_nextRow;
    m_nextRow += count;
    if (!m_whole.isNull()) {
        return QImage(m_whole.constScanLine(m_top), m_whole.width(), count, m_whole.bytesPerLine(), m_whole.format());
    }
    // The band only grows; a shorter band uses its first rows, whose Format_RGB888 lines are
    // padded to 4 bytes as the stored rows are, so rows unpack straight into it.
    if (m_band.height() < count) {
        m_band = QImage(m_size.width(), count, QImage::Format_RGB888);
    }
    if (m_band.isNull() || !unpack(reinterpret_cast<char*>(m_band.bits()), m_band.bytesPerLine() * count)) {
        m_size = QSize(); // damaged: nothing further
        return QImage();
    }
    // The result views m_band, so the next call overwrites it.
    return QImage(m_band.constBits(), m_band.width(), count, m_band.bytesPerLine(), QImage::Format_RGB888);
}

const QFont& CSkinResources::font(int index) const
{
    return (index >= 0 && index < FontCount) ? m_fonts[index] : m_fonts[0];
}

void CSkinResources::release()
{
    // The font thread is joined first, so no warm-up thread outlives release().
    finishPrefetch();
    m_bitmaps.clear();
    // Resetting only drops this object's hold; images and band readers that still hold the
    // registration keep the file registered.
    m_registration.reset();
    m_denseRegistration.reset();
    m_pixelRatio = 1;
}
