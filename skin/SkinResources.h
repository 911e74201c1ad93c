#pragma once

#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <array>
#include <map>

// The drawing resources that every skinned window shares: the skin bitmaps by numeric id, one background
// brush RGB(52, 52, 52) and 50 fonts, font n being n pixels high in the system's default face (font 0 has the
// default height). The application object owns one instance for the whole run and fills it at start:
//
//     CSkinResources resources;                 // after QApplication exists (fonts need it)
//     resources.loadResourceFileBesideProgram(); // OrvoRES.rcc; false when missing
//     resources.loadBitmaps();                  // every id of skin::kSkinBitmapIds found in it
//     ... run the windows, each given a const reference ...
//     resources.release();                      // or let the destructor do it
//
// The bitmaps live in the resource file as ":/skin/<id>.png". Without the file every bitmap is null and the
// windows paint without skin images.
class CSkinResources
{
public:
    static constexpr int FontCount = 50;

    CSkinResources();
    ~CSkinResources();
    CSkinResources(const CSkinResources&) = delete;
    CSkinResources& operator=(const CSkinResources&) = delete;

    // Registers a binary resource file. Returns false, and registers nothing, when the file is missing or not a
    // resource file; a previously registered file and its bitmaps are released first in either case.
    bool loadResourceFile(const QString& path);
    // Registers "OrvoRES.rcc" from the program's own folder or, for an installed program, from the data folder
    // (<prefix>/share/orvo). Returns false when neither holds a resource file.
    bool loadResourceFileBesideProgram();

    // Takes the bitmaps of every id the program uses from the registered file. Ids without an image stay null.
    // Returns the number of bitmaps found. Each is decoded on its first use, so that start-up pays only for
    // the pictures the first window shows.
    int loadBitmaps();
    // Puts a bitmap under an id, replacing any before; a null pixmap removes it.
    void setBitmap(int id, const QPixmap& pixmap);
    // The bitmap with the id; a null pixmap when there is none or it cannot be decoded.
    QPixmap bitmap(int id) const;

    const QBrush& backgroundBrush() const { return m_brush; }
    // Font n (0..49); an index outside that range gives the default-height font 0.
    const QFont& font(int index) const;

    // Drops the bitmaps and unregisters the resource file. Fonts and the brush stay until destruction.
    void release();

    static QString bitmapPath(int id) { return QStringLiteral(":/skin/%1.png").arg(id); }

private:
    QString m_resourceFile;                   // registered file, empty when none
    mutable std::map<int, QPixmap> m_bitmaps; // a null pixmap: found, not decoded yet
    QBrush m_brush;
    std::array<QFont, FontCount> m_fonts;
};
