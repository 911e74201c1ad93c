#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <thread>
#include <vector>

// The drawing resources that every skinned window shares: the skin bitmaps by numeric id, one background
// brush RGB(52, 52, 52) and 50 fonts, font n being n pixels high in the system's default face (font 0 has the
// default height). The application object owns one instance for the whole run and fills it at start:
//
//     CSkinResources resources;                 // after QApplication exists (fonts need it)
//     resources.loadResourceFileBesideProgram(); // OrvoRES.rcc; false when missing
//     resources.loadBitmaps();                  // every id of skin::kSkinBitmapIds (layout/Windows.h)
//     resources.prefetchFonts(text, {20});      // optional: the font database, in the background
//     ... run the windows, each given a const reference ...
//     resources.release();                      // or let the destructor do it
//
// The bitmaps live in the resource file as ":/skin/<id>.rgb", raw pixels that Qt paints from as they
// are, packed (see SkinBitmapFormat.h). Each has a twin ":/skin/<id>@2x.rgb" drawn at twice the density for screens
// scaled up, in a second file; a window paints either set in its own coordinates (skin::pixelsOf). Without the file
// every bitmap is null and the windows paint without skin images.

// The rows of a skin bitmap from the top, a band at a time, unpacked as they are read: a window paints its
// pictures through it without holding them whole. Keeps the resource file registered while it lives.
class CBitmapRows
{
public:
    CBitmapRows() = default; // no bitmap
    CBitmapRows(CBitmapRows&&) noexcept;
    CBitmapRows& operator=(CBitmapRows&&) noexcept;
    ~CBitmapRows();

    // False for a bitmap that is missing or whose header is damaged.
    bool isValid() const { return !m_size.isEmpty(); }
    QSize pixelSize() const { return m_size; }
    int pixelRatio() const { return m_pixelRatio; }
    // The next band of at most rows rows (Format_RGB888, or the format of an image put with setBitmap), valid until
    // the next call; a null image after the last row or where the data is damaged.
    QImage next(int rows);
    // The picture's row that the last band begins with.
    int top() const { return m_top; }

private:
    friend class CSkinResources;
    // Unpacks the next size bytes; false when the data ends early or is damaged.
    bool unpack(char* into, qsizetype size);

    QSize m_size;
    int m_pixelRatio = 1;
    int m_top = 0;
    int m_nextRow = 0;
    QImage m_whole;      // a bitmap already taken whole, or one stored unpacked
    QByteArray m_packed; // the packed bytes, a view of the mapped file
    qsizetype m_packedRead = 0;
    struct ZSTD_DCtx_s* m_unpacker = nullptr;
    QImage m_band;
    std::shared_ptr<const QString> m_registration; // keeps m_packed and m_whole's file mapped
};

class CSkinResources
{
public:
    static constexpr int FontCount = 50;

    CSkinResources();
    ~CSkinResources();
    CSkinResources(const CSkinResources&) = delete;
    CSkinResources& operator=(const CSkinResources&) = delete;

    // Registers a binary resource file, and on a screen scaled up (Qt's device pixel ratio above 1) also the file
    // of the twins drawn for it beside it (denseFileOf). Returns false, and registers nothing, when the file is
    // missing or not a resource file; a previously registered file and its bitmaps are released first in either
    // case.
    bool loadResourceFile(const QString& path);
    // The file of the twins of a resource file's bitmaps: "OrvoRES.rcc" has "OrvoRES2x.rcc".
    static QString denseFileOf(const QString& path);
    // Registers "OrvoRES.rcc" from the program's own folder or, for an installed program, from the data folder
    // (<prefix>/share/orvo). Returns false when neither holds a resource file.
    bool loadResourceFileBesideProgram();
    // Where the program keeps a data file (a path relative to the data folder), in the order to look: its own
    // folder (the build tree), then <prefix>/share/orvo of an installed program.
    static QStringList placesBesideProgram(const QString& relativePath);

    // Takes the bitmaps of every id the program uses from the registered file. Ids without an image stay null.
    // Returns the number of bitmaps found. Each is unpacked on its first use, so that start-up pays only for
    // the pictures the first window shows.
    int loadBitmaps();
    // Loads the font database, and finds the faces that show sample in the fonts with these indices, on a thread
    // of its own while start-up goes on: the first text drawn would otherwise wait for it (Qt's font database
    // is thread-safe; only the shared part of this work helps the user-interface thread).
    void prefetchFonts(const QString& sample, const std::vector<int>& indices);
    // Puts a bitmap under an id, replacing any before; a null image removes it.
    void setBitmap(int id, const QImage& image);
    // The bitmap with the id; a null image when there is none or its data is damaged.
    QImage bitmap(int id) const;
    // The bitmap's rows, unpacked band by band as they are read; not valid when there is none.
    CBitmapRows rows(int id) const;

    const QBrush& backgroundBrush() const { return m_brush; }
    // Font n (0..49); an index outside that range gives the default-height font 0.
    const QFont& font(int index) const;

    // Drops the bitmaps and this object's hold on the resource file, which is unregistered as soon as no window
    // keeps a bitmap from it. Fonts and the brush stay until destruction.
    void release();

    // The resource path of a bitmap drawn for a device pixel ratio (SkinBitmapFormat.h).
    static QString bitmapPath(int id, int pixelRatio = 1);
    // The bitmap's data as skin::decodeBitmap takes it, unpacked from the registered file; empty when it is missing
    // or its packing is damaged.
    static QByteArray bitmapBytes(int id, int pixelRatio = 1);
    // The ratio the bitmaps were drawn for: skin::kDensePixelRatio when the file of the twins was registered and
    // holds every one, else 1. Decided by loadBitmaps().
    int pixelRatio() const { return m_pixelRatio; }

private:
    void finishPrefetch();
    // Unpacks a bitmap of the registered file; a null image when it is damaged.
    static QImage takeBitmap(int id, int pixelRatio, std::shared_ptr<const QString> registration);
    const std::shared_ptr<const QString>& registrationInUse() const
    {
        return m_pixelRatio == 1 ? m_registration : m_denseRegistration;
    }

    int m_pixelRatio = 1;
    std::shared_ptr<const QString> m_registration;      // the registered file; unregistered when its last owner goes
    std::shared_ptr<const QString> m_denseRegistration; // its twin for screens scaled up, when registered
    mutable std::map<int, QImage> m_bitmaps;            // a null image: found, not taken yet
    std::thread m_fontWarmer;
    QBrush m_brush;
    std::array<QFont, FontCount> m_fonts;
};
