#pragma once

// The main window: the picture of the keyboard with a place per key, its twelve buttons and the firmware button,
// the labels over them, and the information box.

#include <SkinLayout.h>

namespace skin::mainwindow {

// Item ids.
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
constexpr int LanguageLabel = 69;
constexpr int ExportLabel = 70;
constexpr int ImportLabel = 71;
constexpr int DefaultLabel = 72;
constexpr int WriteKeysLabel = 73;
constexpr int BacklightLabel = 74;
constexpr int LayerSwitchLabel = 75;
constexpr int ReadKeysLabel = 76;
constexpr int FnLayerLabel = 77;
constexpr int FirstLayerLabel = 78;
constexpr int FirmwareLabel = 79;
constexpr int VersionLabel = 80;

// The place of key k (1..81) has the id 99 + k; key 78 has no place in the picture.
constexpr int FirstKey = 100;
constexpr int LastKey = 180;
constexpr int keyItem(int key)
{
    return FirstKey - 1 + key;
}
// The key number of a key place's id; 0 for any other id.
constexpr int keyOfItem(int id)
{
    return id >= FirstKey && id <= LastKey ? id - FirstKey + 1 : 0;
}

constexpr SkinRgb kLayerTextColour{255, 230, 0};
constexpr SkinRgb kVersionTextColour{100, 100, 0};

// The twelve buttons in item order, then the firmware button that this program adds.
inline constexpr ButtonSpec kButtons[] = {
    {Language, {930, 595, 1050, 650}, {u"English", u"简体中文"}},
    {Help, {945, 44, 980, 79}, {}},
    {HideToTray, {903, 44, 933, 79}, {}},
    {Exit, {991, 44, 1026, 79}, {}},
    {Export, {30, 595, 155, 650}, {u"导出配置", u"Export"}},
    {Import, {217, 595, 337, 650}, {u"导入配置", u"Import"}},
    {Default, {390, 595, 510, 650}, {u"默认配置", u"Default"}},
    {WriteKeys, {570, 595, 690, 650}, {u"写入按键", u"Write key settings"}},
    {Backlight, {752, 595, 872, 650}, {u"设置背光", u"Write back light"}},
    {LayerSwitch, {402, 75, 525, 125}, {u"FN层键", u"FN Layer"}},
    {ReadKeys, {543, 75, 656, 125}, {u"读取按键", u"Read key settings"}},
    {WebLink, {30, 80, 200, 105}, {u"网址连接", u"web link"}},
    // Firmware update, offered in the title row beside the window buttons.
    {Firmware, {772, 46, 890, 73}, {u"固件升级", u"Firmware"}},
};

// The key caps, in key number order.
inline constexpr ButtonSpec kKeyPlaces[] = {
    {keyItem(1), {55, 154, 116, 220}, {}},    // ESC
    {keyItem(2), {166, 154, 226, 220}, {}},   // F1
    {keyItem(3), {227, 154, 287, 220}, {}},   // F2
    {keyItem(4), {288, 154, 348, 220}, {}},   // F3
    {keyItem(5), {349, 154, 409, 220}, {}},   // F4
    {keyItem(6), {427, 154, 487, 220}, {}},   // F5
    {keyItem(7), {488, 154, 548, 220}, {}},   // F6
    {keyItem(8), {549, 154, 608, 220}, {}},   // F7
    {keyItem(9), {609, 154, 669, 220}, {}},   // F8
    {keyItem(10), {690, 154, 749, 220}, {}},  // F9
    {keyItem(11), {751, 154, 810, 220}, {}},  // F10
    {keyItem(12), {812, 154, 871, 220}, {}},  // F11
    {keyItem(13), {872, 154, 932, 220}, {}},  // F12
    {keyItem(14), {55, 237, 115, 298}, {}},   // ~
    {keyItem(15), {116, 236, 176, 298}, {}},  // 1
    {keyItem(16), {177, 236, 236, 298}, {}},  // 2
    {keyItem(17), {237, 236, 297, 298}, {}},  // 3
    {keyItem(18), {298, 236, 358, 298}, {}},  // 4
    {keyItem(19), {359, 236, 418, 298}, {}},  // 5
    {keyItem(20), {419, 236, 478, 298}, {}},  // 6
    {keyItem(21), {479, 236, 538, 298}, {}},  // 7
    {keyItem(22), {539, 236, 598, 298}, {}},  // 8
    {keyItem(23), {600, 236, 659, 298}, {}},  // 9
    {keyItem(24), {660, 236, 718, 298}, {}},  // 0
    {keyItem(25), {719, 236, 780, 298}, {}},  // -
    {keyItem(26), {781, 236, 840, 298}, {}},  // +
    {keyItem(27), {841, 236, 961, 298}, {}},  // BackSpace
    {keyItem(28), {963, 236, 1022, 298}, {}}, // Del
    {keyItem(29), {55, 299, 145, 359}, {}},   // Tab
    {keyItem(30), {146, 299, 206, 359}, {}},  // Q
    {keyItem(31), {207, 299, 267, 359}, {}},  // W
    {keyItem(32), {268, 299, 328, 359}, {}},  // E
    {keyItem(33), {329, 299, 389, 359}, {}},  // R
    {keyItem(34), {390, 299, 449, 359}, {}},  // T
    {keyItem(35), {450, 299, 510, 359}, {}},  // Y
    {keyItem(36), {511, 299, 570, 359}, {}},  // U
    {keyItem(37), {571, 299, 630, 359}, {}},  // I
    {keyItem(38), {631, 299, 690, 359}, {}},  // O
    {keyItem(39), {691, 299, 750, 359}, {}},  // P
    {keyItem(40), {751, 299, 810, 359}, {}},  // [
    {keyItem(41), {811, 299, 870, 359}, {}},  // ]
    {keyItem(42), {871, 299, 961, 359}, {}},  // backslash
    {keyItem(43), {962, 299, 1022, 359}, {}}, // Pgup
    {keyItem(44), {55, 360, 160, 420}, {}},   // Caps Lock
    {keyItem(45), {162, 360, 221, 420}, {}},  // A
    {keyItem(46), {222, 360, 282, 420}, {}},  // S
    {keyItem(47), {283, 360, 343, 420}, {}},  // D
    {keyItem(48), {344, 360, 403, 420}, {}},  // F
    {keyItem(49), {404, 360, 464, 420}, {}},  // G
    {keyItem(50), {465, 360, 524, 420}, {}},  // H
    {keyItem(51), {525, 360, 584, 420}, {}},  // J
    {keyItem(52), {585, 360, 644, 420}, {}},  // K
    {keyItem(53), {645, 360, 704, 420}, {}},  // L
    {keyItem(54), {706, 360, 764, 420}, {}},  // ;
    {keyItem(55), {766, 360, 824, 420}, {}},  // '
    {keyItem(56), {826, 360, 962, 420}, {}},  // Enter
    {keyItem(57), {963, 360, 1022, 420}, {}}, // PgDown
    {keyItem(58), {55, 421, 191, 479}, {}},   // Shift
    {keyItem(59), {192, 421, 252, 479}, {}},  // Z
    {keyItem(60), {253, 421, 312, 479}, {}},  // X
    {keyItem(61), {313, 421, 372, 479}, {}},  // C
    {keyItem(62), {373, 421, 432, 479}, {}},  // V
    {keyItem(63), {433, 421, 492, 479}, {}},  // B
    {keyItem(64), {493, 421, 552, 479}, {}},  // N
    {keyItem(65), {553, 421, 613, 479}, {}},  // M
    {keyItem(66), {614, 421, 673, 479}, {}},  // <
    {keyItem(67), {675, 421, 735, 479}, {}},  // >
    {keyItem(68), {736, 421, 796, 479}, {}},  // ?
    {keyItem(69), {797, 421, 902, 479}, {}},  // Shift
    {keyItem(70), {903, 421, 962, 479}, {}},  // Up
    {keyItem(71), {963, 421, 1022, 479}, {}}, // Home
    {keyItem(72), {55, 481, 130, 542}, {}},   // Ctrl
    {keyItem(73), {132, 481, 207, 542}, {}},  // Win
    {keyItem(74), {208, 481, 283, 542}, {}},  // Alt
    {keyItem(75), {284, 481, 658, 542}, {}},  // Space
    {keyItem(76), {659, 481, 734, 542}, {}},  // Fn
    {keyItem(77), {735, 481, 810, 542}, {}},  // Ralt
    {keyItem(79), {840, 481, 900, 542}, {}},  // Left
    {keyItem(80), {903, 481, 962, 542}, {}},  // Down
    {keyItem(81), {964, 481, 1020, 542}, {}}, // Right
};

// The eleven labels in item order, then the firmware button's label.
inline constexpr LabelSpec kLabels[] = {
    {LanguageLabel, {930, 615, 1050, 645}, {u"English", u"简体中文"}, 20, TextCentred, kDefaultTextColour, Language},
    {ExportLabel, {30, 615, 155, 645}, {u"导出配置", u"Export"}, 20, TextCentred, kDefaultTextColour, Export},
    {ImportLabel, {217, 615, 337, 645}, {u"导入配置", u"Import"}, 20, TextCentred, kDefaultTextColour, Import},
    {DefaultLabel, {390, 615, 510, 645}, {u"默认配置", u"Default"}, 20, TextCentred, kDefaultTextColour, Default},
    {WriteKeysLabel, {570, 615, 690, 645}, {u"更新键盘", u"Update"}, 20, TextCentred, kDefaultTextColour, WriteKeys},
    {BacklightLabel, {752, 615, 872, 645}, {u"背光设置", u"Backlight"}, 20, TextCentred, kDefaultTextColour, Backlight},
    // The layer labels reach into the layer button's left end: the captions of both keep clear of each other.
    {LayerSwitchLabel,
     {405, 88, 530, 112},
     {u"层切换", u"LayerSwitch"},
     20,
     TextCentred,
     kDefaultTextColour,
     LayerSwitch,
     FirstLayerLabel},
    {ReadKeysLabel, {546, 88, 656, 112}, {u"读取键值", u"ReadKeys"}, 20, TextCentred, kDefaultTextColour, ReadKeys},
    {FnLayerLabel, {322, 100, 412, 122}, {u"Fn层", u"FnLayer"}, 20, TextRight, kLayerTextColour, 0, LayerSwitch},
    {FirstLayerLabel, {322, 75, 412, 97}, {u"首层", u"FirstLayer"}, 20, TextRight, kLayerTextColour, 0, LayerSwitch},
    {VersionLabel,
     {15, 658, 170, 678},
     {u"软件版本：1.1", u"Software Version:1.1"},
     13,
     TextLeftTop,
     kVersionTextColour},
    {FirmwareLabel, {794, 50, 884, 70}, {u"固件升级", u"Firmware"}, 15, TextCentred, kDefaultTextColour, Firmware},
};

// The information box (a read-only text control) that describes the key under the pointer, and the panel it lies
// on.
constexpr SkinRect kInfoBox{670, 80, 900, 118};
constexpr SkinRect kInfoPanel{664, 78, 906, 120};

inline constexpr AreaSpec kControls[] = {{0, kInfoPanel}};

inline constexpr WindowLayout kLayout{
    1080, 690, {255, 2, 2}, {101, 102, 103}, kButtons, kKeyPlaces, kLabels, {}, kControls,
};
static_assert(idsAreUnique(kLayout));
// Its font; a text too large for the box takes a smaller one.
constexpr int kInfoFont = 17;

} // namespace skin::mainwindow
