#pragma once

// The backlight dialog: the picture of the keyboard with a place per light area, each framed in its colour, and
// the command buttons under it with their labels. Its one highlight picture shows both the selected areas and the
// buttons under the pointer.

#include "MainLayout.h"

#include <KeyboardLayout.h>
#include <SkinLayout.h>

namespace skin::backlight {

// Item ids.
constexpr int Close = 88;
constexpr int Read = 89;
constexpr int SetAll = 90;
constexpr int Write = 91;
constexpr int Cancel = 92;
constexpr int Confirm = 94;
constexpr int Default = 95;
constexpr int ColorSet = 97;
// Each label lies over the button whose id is its own + 10.
constexpr int ReadLabel = 79;
constexpr int SetAllLabel = 80;
constexpr int WriteLabel = 81;
constexpr int CancelLabel = 82;
constexpr int ConfirmLabel = 84;
constexpr int DefaultLabel = 85;
constexpr int ColorSetLabel = 87;

// The place of light area n (1..80) has the id 99 + n. Area 81 has a light value but no place in the picture.
// The areas are the keyboard's light areas (keymodel's lightAreaOfKey): Left, Down and Right are 78, 79 and 80.
constexpr int FirstArea = 100;
constexpr int LastArea = 179;
constexpr int kAreaCount = 80;
constexpr int areaItem(int area)
{
    return FirstArea - 1 + area;
}
// The area number of an area place's id; 0 for any other id.
constexpr int areaOfItem(int id)
{
    return id >= FirstArea && id <= LastArea ? id - FirstArea + 1 : 0;
}

// Width of the band in an area's colour drawn around its place, outside it.
constexpr int kFrameWidth = 2;
// The keyboard's picture: a drag that starts on it selects the areas it spans instead of moving the window.
constexpr SkinRect kPicture{38, 132, 1042, 552};

constexpr int kLabelFont = 20;

// Buttons in item order. Their captions are kept with them but only the labels draw text.
inline constexpr ButtonSpec kButtons[] = {
    {Close, {995, 48, 1028, 83}, {}},
    {Read, {478, 605, 588, 645}, {u"读取背光", u"Read"}},
    {SetAll, {169, 605, 281, 645}, {u"全域设置", u"Set All"}},
    {Write, {630, 605, 740, 645}, {u"写入背光", u"Write"}},
    {Cancel, {942, 605, 1052, 645}, {u"取消", u"Cancel"}},
    {Confirm, {785, 605, 895, 645}, {u"确定", u"Confirm"}},
    {Default, {22, 605, 130, 645}, {u"恢复默认", u"Default"}},
    {ColorSet, {325, 605, 435, 645}, {u"顔色设置", u"ColorSet"}},
};

inline constexpr LabelSpec kLabels[] = {
    {ReadLabel, {478, 614, 588, 644}, {u"读取背光", u"Read"}, kLabelFont, TextCentred, kDefaultTextColour, Read},
    {SetAllLabel, {169, 614, 281, 644}, {u"全盘设置", u"Set All"}, kLabelFont, TextCentred, kDefaultTextColour, SetAll},
    {WriteLabel, {630, 614, 740, 644}, {u"更新背光", u"Write"}, kLabelFont, TextCentred, kDefaultTextColour, Write},
    {CancelLabel, {942, 614, 1052, 644}, {u"取消", u"Cancel"}, kLabelFont, TextCentred, kDefaultTextColour, Cancel},
    {ConfirmLabel, {785, 614, 895, 644}, {u"确定", u"Confirm"}, kLabelFont, TextCentred, kDefaultTextColour, Confirm},
    {DefaultLabel,
     {22, 614, 130, 644},
     {u"恢复默认", u"Default"},
     kLabelFont,
     TextCentred,
     kDefaultTextColour,
     Default},
    {ColorSetLabel,
     {325, 614, 435, 644},
     {u"顔色设置", u"ColorSet"},
     kLabelFont,
     TextCentred,
     kDefaultTextColour,
     ColorSet},
};

// The light areas in area order, captioned with their key's name.
inline constexpr ButtonSpec kAreas[] = {
    {areaItem(1), {58, 152, 115, 209}, {u"Esc", u"Esc"}},
    {areaItem(2), {168, 152, 225, 209}, {u"F1", u"F1"}},
    {areaItem(3), {229, 152, 286, 209}, {u"F2", u"F2"}},
    {areaItem(4), {290, 152, 347, 209}, {u"F3", u"F3"}},
    {areaItem(5), {351, 152, 408, 209}, {u"F4", u"F4"}},
    {areaItem(6), {431, 152, 488, 209}, {u"F5", u"F5"}},
    {areaItem(7), {492, 152, 549, 209}, {u"F6", u"F6"}},
    {areaItem(8), {553, 152, 610, 209}, {u"F7", u"F7"}},
    {areaItem(9), {614, 152, 671, 209}, {u"F8", u"F8"}},
    {areaItem(10), {693, 152, 750, 209}, {u"F9", u"F9"}},
    {areaItem(11), {754, 152, 811, 209}, {u"F10", u"F10"}},
    {areaItem(12), {815, 152, 872, 209}, {u"F11", u"F11"}},
    {areaItem(13), {876, 152, 933, 209}, {u"F12", u"F12"}},
    {areaItem(14), {58, 232, 115, 289}, {u"~", u"~"}},
    {areaItem(15), {119, 232, 176, 289}, {u"1", u"1"}},
    {areaItem(16), {180, 232, 237, 289}, {u"2", u"2"}},
    {areaItem(17), {241, 232, 298, 289}, {u"3", u"3"}},
    {areaItem(18), {302, 232, 359, 289}, {u"4", u"4"}},
    {areaItem(19), {363, 232, 420, 289}, {u"5", u"5"}},
    {areaItem(20), {424, 232, 480, 289}, {u"6", u"6"}},
    {areaItem(21), {484, 232, 540, 289}, {u"7", u"7"}},
    {areaItem(22), {544, 232, 600, 289}, {u"8", u"8"}},
    {areaItem(23), {604, 232, 660, 289}, {u"9", u"9"}},
    {areaItem(24), {664, 232, 720, 289}, {u"0", u"0"}},
    {areaItem(25), {724, 232, 780, 289}, {u"-", u"-"}},
    {areaItem(26), {784, 232, 840, 289}, {u"+", u"+"}},
    {areaItem(27), {844, 232, 960, 289}, {u"BackSpace", u"BackSpace"}},
    {areaItem(28), {964, 232, 1020, 289}, {u"DEL", u"DEL"}},
    {areaItem(29), {58, 291, 145, 348}, {u"Tab", u"Tab"}},
    {areaItem(30), {149, 291, 206, 348}, {u"Q", u"Q"}},
    {areaItem(31), {210, 291, 267, 348}, {u"W", u"W"}},
    {areaItem(32), {271, 291, 328, 348}, {u"E", u"E"}},
    {areaItem(33), {332, 291, 389, 348}, {u"R", u"R"}},
    {areaItem(34), {393, 291, 449, 348}, {u"T", u"T"}},
    {areaItem(35), {453, 291, 509, 348}, {u"Y", u"Y"}},
    {areaItem(36), {513, 291, 569, 348}, {u"U", u"U"}},
    {areaItem(37), {573, 291, 629, 348}, {u"I", u"I"}},
    {areaItem(38), {633, 291, 689, 348}, {u"O", u"O"}},
    {areaItem(39), {693, 291, 749, 348}, {u"P", u"P"}},
    {areaItem(40), {753, 291, 809, 348}, {u"[", u"["}},
    {areaItem(41), {813, 291, 869, 348}, {u"]", u"]"}},
    {areaItem(42), {873, 291, 960, 348}, {u"\\", u"\\"}},
    {areaItem(43), {964, 291, 1020, 348}, {u"PGUP", u"PGUP"}},
    {areaItem(44), {58, 352, 161, 409}, {u"Caps Lock", u"Caps Lock"}},
    {areaItem(45), {165, 352, 222, 409}, {u"A", u"A"}},
    {areaItem(46), {226, 352, 283, 409}, {u"S", u"S"}},
    {areaItem(47), {287, 352, 344, 409}, {u"D", u"D"}},
    {areaItem(48), {348, 352, 404, 409}, {u"F", u"F"}},
    {areaItem(49), {408, 352, 464, 409}, {u"G", u"G"}},
    {areaItem(50), {468, 352, 524, 409}, {u"H", u"H"}},
    {areaItem(51), {528, 352, 584, 409}, {u"J", u"J"}},
    {areaItem(52), {588, 352, 644, 409}, {u"K", u"K"}},
    {areaItem(53), {648, 352, 704, 409}, {u"L", u"L"}},
    {areaItem(54), {708, 352, 764, 409}, {u";", u";"}},
    {areaItem(55), {768, 352, 824, 409}, {u"'", u"'"}},
    {areaItem(56), {828, 352, 960, 409}, {u"Enter", u"Enter"}},
    {areaItem(57), {964, 352, 1020, 409}, {u"PGDN", u"PGDN"}},
    {areaItem(58), {58, 413, 191, 470}, {u"Shift", u"Shift"}},
    {areaItem(59), {195, 413, 252, 470}, {u"Z", u"Z"}},
    {areaItem(60), {256, 413, 313, 470}, {u"X", u"X"}},
    {areaItem(61), {317, 413, 374, 470}, {u"C", u"C"}},
    {areaItem(62), {378, 413, 434, 470}, {u"V", u"V"}},
    {areaItem(63), {438, 413, 494, 470}, {u"B", u"B"}},
    {areaItem(64), {498, 413, 554, 470}, {u"N", u"N"}},
    {areaItem(65), {558, 413, 614, 470}, {u"M", u"M"}},
    {areaItem(66), {618, 413, 674, 470}, {u"<", u"<"}},
    {areaItem(67), {678, 413, 734, 470}, {u">", u">"}},
    {areaItem(68), {738, 413, 794, 470}, {u"?", u"?"}},
    {areaItem(69), {798, 413, 900, 470}, {u"Shift", u"Shift"}},
    {areaItem(70), {904, 413, 960, 470}, {u"Up", u"Up"}},
    {areaItem(71), {964, 413, 1020, 470}, {u"Home", u"Home"}},
    {areaItem(72), {58, 474, 130, 531}, {u"Ctrl", u"Ctrl"}},
    {areaItem(73), {134, 474, 206, 531}, {u"Win", u"Win"}},
    {areaItem(74), {210, 474, 282, 531}, {u"Alt", u"Alt"}},
    {areaItem(75), {286, 474, 661, 531}, {u"Space", u"Space"}},
    {areaItem(76), {665, 474, 735, 531}, {u"Fn", u"Fn"}},
    {areaItem(77), {739, 474, 809, 531}, {u"RAlt", u"RAlt"}},
    {areaItem(78), {842, 474, 900, 531}, {u"Left", u"Left"}},
    {areaItem(79), {904, 474, 960, 531}, {u"Down", u"Down"}},
    {areaItem(80), {964, 474, 1020, 531}, {u"Right", u"Right"}},
};

inline constexpr AreaSpec kPanels[] = {{0, kPicture}};

inline constexpr WindowLayout kLayout{
    1080, 680, {255, 2, 2}, {131, 132, 132}, kButtons, kAreas, kLabels, {}, {}, kPanels,
};
static_assert(idsAreUnique(kLayout));
static_assert(std::size(kAreas) == kAreaCount);

// Every label lies over the button whose id is its own + 10, and the areas are numbered in order.
constexpr bool itemsAreWhereTheyBelong()
{
    for (const LabelSpec& label : kLabels) {
        bool over = false;
        for (const ButtonSpec& button : kButtons) {
            over = over || (button.id == label.id + 10 && button.id == label.litBy &&
                            button.rect.contains(label.rect.left, label.rect.top));
        }
        if (!over) {
            return false;
        }
    }
    for (int area = 1; area <= kAreaCount; ++area) {
        if (kAreas[area - 1].id != areaItem(area)) {
            return false;
        }
    }
    return true;
}
static_assert(itemsAreWhereTheyBelong());

// Each area's place lies over the main window's place of the key it lights.
constexpr bool areasLieOverTheirKeys()
{
    for (int area = 1; area <= kAreaCount; ++area) {
        const SkinRect& place = kAreas[area - 1].rect;
        bool over = false;
        for (const ButtonSpec& key : mainwindow::kKeyPlaces) {
            over = over || (key.id == mainwindow::keyItem(keyOfLightArea(area)) &&
                            key.rect.contains((place.left + place.right) / 2, (place.top + place.bottom) / 2));
        }
        if (!over) {
            return false;
        }
    }
    return keyOfLightArea(kAreaCount + 1) == 0;
}
static_assert(areasLieOverTheirKeys());

} // namespace skin::backlight
