#pragma once

// The keymap picture: the keyboard with every key's meaning, the first layer above the Fn layer, each titled,
// every key framed in its backlight colour. Saved as PNG, SVG (vector, text as text) or PDF (one A4 landscape
// page); the main window and orvoctl both save it.

#include <QRect>
#include <QSize>
#include <QString>

#include <filesystem>

class CAppData;
class CSkinResources;
class QPainter;

namespace keymap {

// Which layers a picture shows.
enum class Layers
{
    Both,
    First,
    Fn,
};

enum class PictureFormat
{
    Png,
    Svg,
    Pdf,
};

// The format a file name asks for by its extension (any case); false when it names none of the three.
bool pictureFormatOf(const std::filesystem::path& path, PictureFormat& format);

// The size of the picture in its own units (a PNG holds kPngScale pixels per unit).
QSize pictureSize(Layers layers);
inline constexpr int kPngScale = 2;

// Where a key (1..81) of a layer (0, 1) lies in the picture; an empty rectangle for a key without a place or a
// layer the picture does not show.
QRect keyPlaceInPicture(Layers layers, int key, int layer);

// Draws the picture of data's assignments and light values in data's language, in picture units from (0, 0).
void paintKeymap(QPainter& painter, const CSkinResources& resources, const CAppData& data, Layers layers);

// Writes the picture to path in the format its extension names, as profiles are saved (SafeFile.h): a regular file
// only, replaced once the whole picture is on the disk, through a symbolic link that stays. Returns an empty text on
// success, else why it failed in data's language, with the system's reason; an existing file then stays as it was.
// An SVG is well-formed XML 1.0, whatever the names hold.
QString saveKeymapPicture(const CSkinResources& resources, const CAppData& data, Layers layers,
                          const std::filesystem::path& path);

} // namespace keymap
