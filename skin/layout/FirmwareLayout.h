#pragma once

// The firmware update dialog: the keyboard's version with a button to read it, the chosen file with a button to
// choose it, the download's progress bar, Update and Cancel.

#include <SkinLayout.h>

namespace skin::firmware {

// Item ids.
constexpr int Close = 89;
constexpr int GetVersion = 90;
constexpr int Open = 91;
constexpr int Update = 92;
constexpr int Cancel = 93;
constexpr int FileLabel = 187;
constexpr int TitleLabel = 188;
constexpr int GetVersionLabel = 190;
constexpr int OpenLabel = 191;
constexpr int UpdateLabel = 192;
constexpr int CancelLabel = 193;

constexpr int kTextFont = 13;
constexpr int kTitleFont = 15;

// Button captions are not drawn; the labels on the buttons carry the visible text.
inline constexpr ButtonSpec kButtons[] = {
    {Close, {332, 9, 355, 45}, {}},    {GetVersion, {220, 70, 333, 100}, {}}, {Open, {270, 108, 333, 140}, {}},
    {Update, {47, 201, 129, 235}, {}}, {Cancel, {237, 201, 327, 235}, {}},
};

inline constexpr LabelSpec kLabels[] = {
    {FileLabel, {42, 116, 119, 135}, {u"载入文件：", u"File"}, kTextFont, TextLeftTop, kDefaultTextColour},
    {TitleLabel,
     {100, 13, 266, 45},
     {u"键盘固件升级", u"Firmware Update"},
     kTitleFont,
     TextCentred,
     kDefaultTextColour},
    {GetVersionLabel,
     {220, 76, 333, 100},
     {u"获取固件版本", u"Get Version"},
     kTextFont,
     TextCentred,
     kDefaultTextColour,
     GetVersion},
    {OpenLabel, {270, 116, 333, 138}, {u"打开", u"Open"}, kTextFont, TextCentred, kDefaultTextColour, Open},
    {UpdateLabel, {47, 209, 129, 235}, {u"更新", u"Update"}, kTextFont, TextCentred, kDefaultTextColour, Update},
    {CancelLabel, {237, 209, 327, 235}, {u"取消", u"Cancel"}, kTextFont, TextCentred, kDefaultTextColour, Cancel},
};

// The read-only boxes the window places over its face: the keyboard's version and the chosen file's path.
constexpr SkinRect kVersionBox{44, 78, 206, 96};
constexpr SkinRect kFileBox{112, 116, 255, 135};
constexpr SkinRgb kBoxText{255, 111, 0};
constexpr SkinRgb kBoxFill{20, 20, 20};

// The strip of the active image that the window copies as its progress bar; its full width is a full bar.
constexpr SkinRect kBar{40, 150, 330, 172};
static_assert(kBar.width() == 290);

inline constexpr AreaSpec kControls[] = {{0, kVersionBox}, {0, kFileBox}, {0, kBar}};

inline constexpr WindowLayout kLayout{
    372, 252, {255, 0, 0}, {128, 129, 130}, kButtons, {}, kLabels, {}, kControls,
};
static_assert(idsAreUnique(kLayout));

} // namespace skin::firmware
