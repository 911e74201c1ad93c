#pragma once

// Qt-free geometry of the skinned windows: the rectangles, captions and colours that both the windows and the
// artwork generator read, so that every bitmap is drawn exactly where the window later copies from it.
// The key caps' rectangles live in the key layout table of keymodel/, not here.

#include <array>
#include <cstdint>

namespace skin {

// A window-relative rectangle: left and top inside, right and bottom outside.
struct SkinRect
{
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr bool operator==(const SkinRect&) const = default;
};

struct SkinRgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    constexpr bool operator==(const SkinRgb&) const = default;
};

// The language tags that captions are stored under.
inline constexpr char kLanguageChinese[] = "zh-CN";
inline constexpr char kLanguageEnglish[] = "en-US";

// Text placement of an item's caption, the values the items store.
enum SkinTextFormat : int
{
    TextLeftTop = 0,
    TextCentred = 1,
    TextRight = 2,
};

// The ids under which the skin bitmaps are stored in OrvoRES.rcc (as ":/skin/<id>.rgb").
namespace bitmap {
constexpr int MainBackground = 101;
constexpr int MainHover = 102;
constexpr int MainActive = 103;
constexpr int KeyDialogFirst = 107; // 107 to 127
constexpr int KeyDialogLast = 127;
constexpr int FirmwareBackground = 128;
constexpr int FirmwareHover = 129;
constexpr int FirmwareActive = 130;
constexpr int BacklightBackground = 131;
constexpr int BacklightActive = 132;
constexpr int KeyDialogExtra = 138;
constexpr int ProgressBackground = 139;
constexpr int ProgressHover = 140;
constexpr int ProgressActive = 141;
} // namespace bitmap

// Every bitmap id that a window of the program uses; CSkinResources loads these at start.
inline constexpr std::array<int, 33> kSkinBitmapIds = {
    101, 102, 103, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,
    121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 138, 139, 140, 141,
};

// A clickable item whose face is part of the bitmaps.
struct ButtonSpec
{
    int id;
    SkinRect rect;
    const char16_t* captionZh;
    const char16_t* captionEn;
};

// A text label drawn by the window over its bitmap.
struct LabelSpec
{
    int id;
    SkinRect rect;
    const char16_t* captionZh;
    const char16_t* captionEn;
    int fontIndex;
    int textFormat;
    SkinRgb textColour;
};

constexpr SkinRgb kDefaultTextColour{200, 200, 200};
constexpr SkinRgb kLayerTextColour{255, 230, 0};
constexpr SkinRgb kVersionTextColour{100, 100, 0};

// ---- Main window ----

constexpr int kMainWidth = 1080;
constexpr int kMainHeight = 690;
constexpr SkinRgb kMainKeyColour{255, 2, 2};

namespace mainid {
constexpr int Help = 86;
constexpr int HideToTray = 87;
constexpr int Exit = 88;
constexpr int Language = 89;
constexpr int Export = 90;
constexpr int Import = 91;
constexpr int Default = 92;
constexpr int WriteKeys = 93;
constexpr int Backlight = 94;
constexpr int LayerSwitch = 95;
constexpr int ReadKeys = 96;
constexpr int Firmware = 97;
constexpr int WebLink = 99;
constexpr int FirstKey = 100; // key items are 99 + key number
constexpr int FnLayerLabel = 77;
constexpr int FirstLayerLabel = 78;
constexpr int FirmwareLabel = 79;
constexpr int VersionLabel = 80;
} // namespace mainid

// The twelve buttons in item order, then the firmware button that this program adds.
inline constexpr std::array<ButtonSpec, 13> kMainButtons = {{
    {89, {930, 595, 1050, 650}, u"English", u"简体中文"},
    {86, {945, 44, 980, 79}, u"", u""},
    {87, {903, 44, 933, 79}, u"", u""},
    {88, {991, 44, 1026, 79}, u"", u""},
    {90, {30, 595, 155, 650}, u"导出配置", u"Export"},
    {91, {217, 595, 337, 650}, u"导入配置", u"Import"},
    {92, {390, 595, 510, 650}, u"默认配置", u"Default"},
    {93, {570, 595, 690, 650}, u"写入按键", u"Write key settings"},
    {94, {752, 595, 872, 650}, u"设置背光", u"Write back light"},
    {95, {402, 75, 525, 125}, u"FN层键", u"FN Layer"},
    {96, {543, 75, 656, 125}, u"读取按键", u"Read key settings"},
    {99, {30, 80, 200, 105}, u"网址连接", u"web link"},
    // Firmware update, offered in the title row beside the window buttons.
    {97, {772, 46, 890, 73}, u"固件升级", u"Firmware"},
}};

// The eleven labels in item order, then the firmware button's label.
inline constexpr std::array<LabelSpec, 12> kMainLabels = {{
    {69, {930, 615, 1050, 645}, u"English", u"简体中文", 20, TextCentred, kDefaultTextColour},
    {70, {30, 615, 155, 645}, u"导出配置", u"Export", 20, TextCentred, kDefaultTextColour},
    {71, {217, 615, 337, 645}, u"导入配置", u"Import", 20, TextCentred, kDefaultTextColour},
    {72, {390, 615, 510, 645}, u"默认配置", u"Default", 20, TextCentred, kDefaultTextColour},
    {73, {570, 615, 690, 645}, u"更新键盘", u"Update", 20, TextCentred, kDefaultTextColour},
    {74, {752, 615, 872, 645}, u"背光设置", u"Backlight", 20, TextCentred, kDefaultTextColour},
    {75, {405, 88, 530, 112}, u"层切换", u"LayerSwitch", 20, TextCentred, kDefaultTextColour},
    {76, {546, 88, 656, 112}, u"读取键值", u"ReadKeys", 20, TextCentred, kDefaultTextColour},
    {77, {322, 100, 412, 122}, u"Fn层", u"FnLayer", 20, TextRight, kLayerTextColour},
    {78, {322, 75, 412, 97}, u"首层", u"FirstLayer", 20, TextRight, kLayerTextColour},
    {80, {15, 658, 170, 678}, u"软件版本：1.1", u"Software Version:1.1", 13, TextLeftTop, kVersionTextColour},
    {79, {794, 50, 884, 70}, u"固件升级", u"Firmware", 15, TextCentred, kDefaultTextColour},
}};

// The information box (a read-only text control) that describes the key under the pointer.
constexpr SkinRect kMainInfoBox{670, 80, 900, 118};

// ---- Progress dialog ----

constexpr int kProgressWidth = 460;
constexpr int kProgressHeight = 240;
constexpr SkinRgb kProgressKeyColour{166, 250, 57};

inline constexpr std::array<ButtonSpec, 2> kProgressButtons = {{
    {89, {332, 9, 355, 45}, u"", u""},
    {93, {282, 199, 352, 217}, u"取消", u"Cancel"},
}};

inline constexpr std::array<LabelSpec, 3> kProgressLabels = {{
    {187,
     {42, 96, 333, 116},
     u"数据更新中，请保持键盘连接！",
     u"Data updating,keep the keyboard connected!",
     15,
     TextCentred,
     kDefaultTextColour},
    {188, {100, 13, 266, 45}, u"更新进度", u"Update Progress", 15, TextCentred, kDefaultTextColour},
    {193, {282, 199, 352, 217}, u"取消", u"Cancel", 15, TextCentred, kDefaultTextColour},
}};

// The strip of the active image that the dialog copies as its progress bar; full width is a full bar.
constexpr SkinRect kProgressBar{30, 153, 430, 173};

} // namespace skin
