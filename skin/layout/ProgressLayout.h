#pragma once

// The progress dialog: a title, a line asking to keep the keyboard connected, the bar and a cancel button.

#include <SkinLayout.h>

namespace skin::progress {

// Item ids.
constexpr int Close = 89;
constexpr int Cancel = 93;
constexpr int KeepConnectedLabel = 187;
constexpr int TitleLabel = 188;
constexpr int CancelLabel = 193;

inline constexpr ButtonSpec kButtons[] = {
    {Close, {332, 9, 355, 45}, {}},
    {Cancel, {282, 199, 352, 217}, {u"取消", u"Cancel"}},
};

inline constexpr LabelSpec kLabels[] = {
    {KeepConnectedLabel,
     {42, 96, 333, 116},
     {u"数据更新中，请保持键盘连接！", u"Data updating,keep the keyboard connected!"},
     15,
     TextCentred,
     kDefaultTextColour},
    {TitleLabel, {100, 13, 266, 45}, {u"更新进度", u"Update Progress"}, 15, TextCentred, kDefaultTextColour},
    {CancelLabel, {282, 199, 352, 217}, {u"取消", u"Cancel"}, 15, TextCentred, kDefaultTextColour},
};

// The strip of the active image that the dialog copies as its progress bar; full width is a full bar.
constexpr SkinRect kBar{30, 153, 430, 173};

inline constexpr AreaSpec kControls[] = {{0, kBar}};

inline constexpr WindowLayout kLayout{
    460, 240, {166, 250, 57}, {139, 140, 141}, kButtons, {}, kLabels, {}, kControls,
};
static_assert(idsAreUnique(kLayout));

} // namespace skin::progress
