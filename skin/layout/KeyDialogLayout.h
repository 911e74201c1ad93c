#pragma once

// The key assignment dialog: seven pages over one strip of tabs, each page drawn from its own three pictures.
// An item with an id below 100 belongs to every page, one with an id of 100 or more to page id / 100 only.
// Page 1 single key and combination, 2 macro, 3 emulation, 4 multimedia, 5 mouse, 6 special functions,
// 7 power.

#include <KeyGroups.h>
#include <SkinLayout.h>
#include <layout/ScrollBarLayout.h>

#include <algorithm>
#include <array>
#include <span>

namespace skin::keydialog {

// The page an item belongs to; 0 for the items of every page.
constexpr int pageOf(int id)
{
    return id < 100 ? 0 : id / 100;
}

// Item ids of every page.
constexpr int Empty = 86;
constexpr int Default = 87;
constexpr int Confirm = 88;
constexpr int Cancel = 89;
constexpr int Close = 97;
constexpr int SingleTab = 90;
constexpr int MacroTab = 91;
constexpr int EmulationTab = 92;
constexpr int MultimediaTab = 93;
constexpr int MouseTab = 94;
constexpr int FunctionTab = 95;
constexpr int PowerTab = 96;
constexpr int SingleTabLabel = 30;
constexpr int MacroTabLabel = 31;
constexpr int EmulationTabLabel = 32;
constexpr int MultimediaTabLabel = 33;
constexpr int MouseTabLabel = 34;
constexpr int FunctionTabLabel = 35;
constexpr int TitleLabel = 36;
constexpr int DefaultLabel = 37;
constexpr int ConfirmLabel = 38;
constexpr int CancelLabel = 39;
constexpr int PowerTabLabel = 40;
constexpr int EmptyLabel = 41;

// Page 1.
constexpr int SingleMode = 101;
constexpr int ComboMode = 102;
constexpr int KeyHeading = 103;
constexpr int RecordSingle = 104;
constexpr int NewCombo = 105;
constexpr int DeleteCombo = 106;
constexpr int RecordCombo = 107;
constexpr int FirstComboRow = 121;    // 5 rows: the combination list
constexpr int FirstComboKeyRow = 141; // 5 rows without text or action
constexpr int SingleModeLabel = 151;
constexpr int ComboModeLabel = 152;
constexpr int KeyHeadingLabel = 153;
constexpr int RecordSingleLabel = 154;
constexpr int StopSingleLabel = 155;
constexpr int NewComboLabel = 156;
constexpr int DeleteComboLabel = 157;
constexpr int KeyBox = 158; // the single key's name
constexpr int RecordComboLabel = 159;
constexpr int StopComboLabel = 160;
constexpr int ComboListLabel = 161;
constexpr int ComboKeysLabel = 162;

// Page 2.
constexpr int TimesPlay = 201;
constexpr int AutoDelay = 203;
constexpr int NewMacro = 205;
constexpr int RemoveMacro = 206;
constexpr int RecordMacro = 207;
constexpr int PressPlay = 208;
constexpr int TogglePlay = 209;
constexpr int RecordDelay = 210;
constexpr int FirstMacroRow = 221; // 7 rows: the macro list
constexpr int FirstStepRow = 241;  // 7 rows: the steps of the selected macro
constexpr int TimesPlayLabel = 261;
constexpr int AutoDelayLabel = 262;
constexpr int NewMacroLabel = 265;
constexpr int RemoveMacroLabel = 266;
constexpr int RecordMacroLabel = 267;
constexpr int StopMacroLabel = 268;
constexpr int MacroListLabel = 270;
constexpr int StepListLabel = 271;
constexpr int PressPlayLabel = 272;
constexpr int TogglePlayLabel = 273;
constexpr int RecordDelayLabel = 274;
constexpr int TimesLabel = 275;
constexpr int MillisecondsLabel = 276;

// Page 3.
constexpr int EmulationDelay = 301; // the heading of the interval edit
constexpr int RecordEmulation = 302;
constexpr int NewEmulation = 305;
constexpr int RemoveEmulation = 306;
constexpr int FirstEmulationRow = 321;    // 9 rows: the emulation list
constexpr int FirstEmulationKeyRow = 341; // 9 rows: the keys of the selected emulation
constexpr int EmulationDelayLabel = 351;
constexpr int RecordEmulationLabel = 352;
constexpr int StopEmulationLabel = 353;
constexpr int NewEmulationLabel = 355;
constexpr int RemoveEmulationLabel = 356;
constexpr int EmulationListLabel = 357;
constexpr int EmulationKeysLabel = 358;

// Pages 4 to 7: entries (each chooses a hardware code, kEntries) and their labels.
constexpr int FirstMediaEntry = 401; // 401 to 418
constexpr int LastMediaEntry = 418;
constexpr int MediaFunctionLabel = 451;
constexpr int BrowserFunctionLabel = 452;
constexpr int FirstMouseEntry = 502; // 502 to 511, each under its label 550 + n
constexpr int LastMouseEntry = 511;
constexpr int FirstFunctionEntry = 601; // 601 to 631, each under its label (kLabels)
constexpr int LastFunctionEntry = 631;
constexpr int FirstPowerEntry = 701; // 701 to 703, each under its label 750 + n
constexpr int LastPowerEntry = 703;

constexpr SkinRgb kRecordingTextColour{0, 255, 0}; // "Stop Rec", and the mode labels while their mode is chosen
constexpr int kTextFont = 13;
constexpr int kButtonFont = 17;
constexpr int kTabFont = 15;
constexpr int kSmallTabFont = 13; // where a caption is wider than a tab at kTabFont
constexpr int kSmallestTabFont = 11;
constexpr int kFunctionFont = 11; // page 6: four columns of long names
// List rows draw their caption (set by the window from its list) like a label, in this font and placement.
constexpr int kListRowFont = 11;
constexpr int kListRowFormat = TextLeftTop;

// The dialog's title, painted and given to the desktop, followed by the key and layer it edits:
// "KeySet Dialog — F1 (First Layer)", "按键设置窗口 — F1（首层）".
constexpr Text kTitleText{u"按键设置窗口", u"KeySet Dialog"};
constexpr Text kTitleKeySeparator{u" — ", u" — "};
constexpr Text kTitleLayerOpen{u"（", u" ("};
constexpr Text kTitleLayerClose{u"）", u")"};

constexpr SkinRect kKeyBoxRect{50, 190, 184, 218}; // the single key's name, in its well

constexpr Text kRecordText{u"开始录制", u"Record"};
constexpr Text kStopRecordingText{u"停止录制", u"Stop Rec"};
constexpr Text kNewText{u"新建", u"New"};
constexpr Text kRecordListText{u"录制框", u"Record List"};

// Buttons in item order: those of every page, then page by page; on page 1 to 3 the buttons, on pages 4 to 7
// the entries.
inline constexpr ButtonSpec kButtons[] = {
    {Default, {30, 325, 148, 360}, {u"默认配置", u"Default"}},
    {Empty, {162, 325, 280, 360}, {u"清空配置", u"Empty"}},
    {Confirm, {332, 325, 448, 360}, {u"确定", u"Confirm"}},
    {Cancel, {462, 325, 580, 360}, {u"取消", u"Cancel"}},
    {Close, {555, 22, 575, 42}, {}},
    // Seven tabs of equal width, in page order.
    {SingleTab, {32, 55, 109, 92}, {u"单键/组合键", u"Single/Comb"}},
    {MacroTab, {110, 55, 187, 92}, {u"宏定义", u"Macro"}},
    {EmulationTab, {188, 55, 265, 92}, {u"模拟击键", u"Emulation"}},
    {MultimediaTab, {266, 55, 343, 92}, {u"多媒体", u"MultiMedia"}},
    {MouseTab, {344, 55, 421, 92}, {u"鼠标", u"Mouse"}},
    {FunctionTab, {422, 55, 499, 92}, {u"其他", u"Other"}},
    {PowerTab, {500, 55, 577, 92}, {u"电源", u"Power"}},

    {SingleMode, {56, 112, 78, 134}, {u"单键", u"Single"}},
    {ComboMode, {230, 112, 252, 134}, {u"组合键", u"Combination"}},
    {KeyHeading, {45, 135, 160, 155}, {u"请输入一个单键：", u"Press a key:"}},
    {RecordSingle, {50, 266, 186, 294}, kRecordText},
    {NewCombo, {230, 266, 305, 294}, kNewText},
    {DeleteCombo, {310, 266, 386, 294}, {u"删除", u"Delete"}},
    {RecordCombo, {405, 266, 560, 294}, kRecordText},

    {TimesPlay, {402, 105, 422, 125}, {u"次数播放", u"Times Play"}},
    {AutoDelay, {402, 196, 420, 216}, {u"自动延时", u"Auto delay"}},
    {NewMacro, {43, 267, 118, 295}, kNewText},
    {RemoveMacro, {124, 267, 200, 295}, {u"删除", u"Remove"}},
    {RecordMacro, {404, 278, 576, 306}, kRecordText},
    {PressPlay, {402, 134, 422, 154}, {u"按下播放，释放停止", u"Press play, release stop"}},
    {TogglePlay, {402, 165, 422, 185}, {u"按键开/关播放", u"Press to play/stop"}},
    {RecordDelay, {402, 224, 422, 244}, {u"记录延时", u"Record delay"}},

    {EmulationDelay, {383, 110, 467, 140}, {u"延时", u"Delay"}},
    {RecordEmulation, {383, 150, 538, 176}, kRecordText},
    {NewEmulation, {45, 258, 105, 288}, kNewText},
    {RemoveEmulation, {114, 258, 174, 288}, {u"删除", u"Remove"}},

    // Multimedia icons; their names are tooltips (kEntries).
    {401, {60, 157, 95, 193}, {}},
    {402, {110, 157, 145, 193}, {}},
    {403, {160, 157, 195, 193}, {}},
    {404, {210, 157, 245, 193}, {}},
    {405, {260, 157, 295, 193}, {}},
    {406, {310, 157, 345, 193}, {}},
    {407, {360, 157, 395, 193}, {}},
    {408, {410, 157, 445, 193}, {}},
    {409, {60, 255, 95, 292}, {}},
    {410, {110, 255, 145, 292}, {}},
    {411, {160, 255, 195, 292}, {}},
    {412, {210, 255, 245, 292}, {}},
    {413, {260, 255, 295, 292}, {}},
    {414, {310, 255, 345, 292}, {}},
    {415, {360, 255, 395, 292}, {}},
    {416, {410, 255, 445, 292}, {}},
    {417, {460, 255, 495, 292}, {}},
    {418, {510, 255, 545, 292}, {}},
    // Mouse functions.
    {502, {35, 114, 300, 130}, kMouseEntryNames[0]},
    {503, {35, 132, 300, 148}, kMouseEntryNames[1]},
    {504, {35, 150, 300, 166}, kMouseEntryNames[2]},
    {505, {35, 168, 300, 184}, kMouseEntryNames[3]},
    {506, {35, 186, 300, 202}, kMouseEntryNames[4]},
    {507, {35, 204, 300, 220}, kMouseEntryNames[5]},
    {508, {35, 222, 300, 238}, kMouseEntryNames[6]},
    {509, {35, 240, 300, 256}, kMouseEntryNames[7]},
    {510, {35, 258, 300, 274}, kMouseEntryNames[8]},
    {511, {35, 276, 300, 292}, kMouseEntryNames[9]},
    // Special functions, in columns of 11, 8, 11 and 1 entries, read down then across.
    {601, {32, 112, 167, 128}, kFunctionEntryNames[0]},
    {602, {32, 130, 167, 146}, kFunctionEntryNames[1]},
    {603, {32, 148, 167, 164}, kFunctionEntryNames[2]},
    {604, {32, 166, 167, 182}, kFunctionEntryNames[3]},
    {605, {32, 184, 167, 200}, kFunctionEntryNames[4]},
    {606, {32, 202, 167, 218}, kFunctionEntryNames[5]},
    {607, {32, 220, 167, 236}, kFunctionEntryNames[6]},
    {608, {32, 238, 167, 254}, kFunctionEntryNames[7]},
    {609, {32, 256, 167, 272}, kFunctionEntryNames[8]},
    {610, {32, 274, 167, 290}, kFunctionEntryNames[9]},
    {611, {32, 292, 167, 308}, kFunctionEntryNames[10]},
    {612, {168, 112, 302, 128}, kFunctionEntryNames[11]},
    {613, {168, 130, 302, 146}, kFunctionEntryNames[12]},
    {614, {168, 148, 302, 164}, kFunctionEntryNames[13]},
    {615, {168, 166, 302, 182}, kFunctionEntryNames[14]},
    {616, {168, 184, 302, 200}, kFunctionEntryNames[15]},
    {617, {168, 202, 302, 218}, kFunctionEntryNames[16]},
    {618, {168, 220, 302, 236}, kFunctionEntryNames[17]},
    {619, {168, 238, 302, 254}, kFunctionEntryNames[18]},
    {620, {304, 112, 438, 128}, kFunctionEntryNames[19]},
    {621, {304, 130, 438, 146}, kFunctionEntryNames[20]},
    {622, {304, 148, 438, 164}, kFunctionEntryNames[21]},
    {623, {304, 166, 438, 182}, kFunctionEntryNames[22]},
    {624, {304, 184, 438, 200}, kFunctionEntryNames[23]},
    {625, {304, 202, 438, 218}, kFunctionEntryNames[24]},
    {626, {304, 220, 438, 236}, kFunctionEntryNames[25]},
    {627, {304, 238, 438, 254}, kFunctionEntryNames[26]},
    {628, {304, 256, 438, 272}, kFunctionEntryNames[27]},
    {629, {304, 274, 438, 290}, kFunctionEntryNames[28]},
    {630, {304, 292, 438, 308}, kFunctionEntryNames[29]},
    {631, {440, 112, 574, 128}, kFunctionEntryNames[30]},
    // Power functions.
    {701, {162, 160, 242, 190}, {u"唤醒", u"Wake"}},
    {702, {251, 160, 331, 190}, {u"睡眠", u"Sleep"}},
    {703, {340, 160, 420, 190}, {u"电源", u"Power"}},
};

// The rows of the lists of pages 1 to 3; clickable, each draws the text of its list's item.
inline constexpr ButtonSpec kListRows[] = {
    {121, {229, 176, 367, 191}, {}}, {122, {229, 192, 367, 207}, {}}, {123, {229, 208, 367, 223}, {}},
    {124, {229, 224, 367, 239}, {}}, {125, {229, 240, 367, 255}, {}}, {141, {405, 176, 542, 191}, {}},
    {142, {405, 192, 542, 207}, {}}, {143, {405, 208, 542, 223}, {}}, {144, {405, 224, 542, 239}, {}},
    {145, {405, 240, 542, 255}, {}}, {221, {45, 154, 181, 167}, {}},  {222, {45, 168, 181, 181}, {}},
    {223, {45, 182, 181, 195}, {}},  {224, {45, 196, 181, 209}, {}},  {225, {45, 210, 181, 223}, {}},
    {226, {45, 224, 181, 237}, {}},  {227, {45, 238, 181, 251}, {}},  {241, {224, 154, 360, 167}, {}},
    {242, {224, 168, 360, 181}, {}}, {243, {224, 182, 360, 195}, {}}, {244, {224, 196, 360, 209}, {}},
    {245, {224, 210, 360, 223}, {}}, {246, {224, 224, 360, 237}, {}}, {247, {224, 238, 360, 251}, {}},
    {321, {37, 117, 178, 130}, {}},  {322, {37, 131, 178, 144}, {}},  {323, {37, 145, 178, 158}, {}},
    {324, {37, 159, 178, 172}, {}},  {325, {37, 173, 178, 186}, {}},  {326, {37, 187, 178, 200}, {}},
    {327, {37, 201, 178, 214}, {}},  {328, {37, 215, 178, 228}, {}},  {329, {37, 229, 178, 242}, {}},
    {341, {213, 117, 355, 130}, {}}, {342, {213, 131, 355, 144}, {}}, {343, {213, 145, 355, 158}, {}},
    {344, {213, 159, 355, 172}, {}}, {345, {213, 173, 355, 186}, {}}, {346, {213, 187, 355, 200}, {}},
    {347, {213, 201, 355, 214}, {}}, {348, {213, 215, 355, 228}, {}}, {349, {213, 229, 355, 242}, {}},
};

// Labels in item order: those of every page, then page by page.
inline constexpr LabelSpec kLabels[] = {
    {DefaultLabel,
     {30, 332, 148, 360},
     {u"默认配置", u"Default"},
     kButtonFont,
     TextCentred,
     kDefaultTextColour,
     Default},
    {EmptyLabel, {162, 332, 280, 360}, {u"清空配置", u"Empty"}, kButtonFont, TextCentred, kDefaultTextColour, Empty},
    {ConfirmLabel, {332, 332, 448, 360}, {u"确定", u"Confirm"}, kButtonFont, TextCentred, kDefaultTextColour, Confirm},
    {CancelLabel, {462, 332, 580, 360}, {u"取消", u"Cancel"}, kButtonFont, TextCentred, kDefaultTextColour, Cancel},
    {SingleTabLabel,
     {32, 65, 109, 92},
     {u"单键/组合键", u"Single/Comb"},
     kSmallestTabFont,
     TextCentred,
     kDefaultTextColour,
     SingleTab},
    {MacroTabLabel, {110, 65, 187, 92}, {u"宏定义", u"Macro"}, kTabFont, TextCentred, kDefaultTextColour, MacroTab},
    {EmulationTabLabel,
     {188, 65, 265, 92},
     {u"模拟击键", u"Emulation"},
     kSmallTabFont,
     TextCentred,
     kDefaultTextColour,
     EmulationTab},
    {MultimediaTabLabel,
     {266, 65, 343, 92},
     {u"多媒体", u"MultiMedia"},
     kSmallTabFont,
     TextCentred,
     kDefaultTextColour,
     MultimediaTab},
    {MouseTabLabel, {344, 65, 421, 92}, {u"鼠标", u"Mouse"}, kTabFont, TextCentred, kDefaultTextColour, MouseTab},
    {FunctionTabLabel, {422, 65, 499, 92}, {u"其他", u"Other"}, kTabFont, TextCentred, kDefaultTextColour, FunctionTab},
    {PowerTabLabel, {500, 65, 577, 92}, {u"电源", u"Power"}, kTabFont, TextCentred, kDefaultTextColour, PowerTab},
    // Wide enough for the key and layer that follow the title in the dialog.
    {TitleLabel, {110, 16, 500, 42}, kTitleText, kButtonFont, TextCentred, kDefaultTextColour},

    {SingleModeLabel, {82, 115, 140, 135}, {u"单键", u"Single"}, kTextFont, TextLeftTop, kDefaultTextColour},
    {ComboModeLabel, {256, 115, 330, 135}, {u"组合键", u"Combination"}, kTextFont, TextLeftTop, kDefaultTextColour},
    {KeyHeadingLabel,
     {45, 155, 160, 175},
     {u"请输入一个单键：", u"Press a key:"},
     kTextFont,
     TextCentred,
     kDefaultTextColour,
     0,
     KeyHeading},
    {KeyBox, kKeyBoxRect, {}, kTextFont, TextCentred, kDefaultTextColour},
    {RecordSingleLabel, {68, 270, 185, 296}, kRecordText, kTextFont, TextCentred, kDefaultTextColour, RecordSingle},
    {StopSingleLabel,
     {68, 270, 185, 296},
     kStopRecordingText,
     kTextFont,
     TextCentred,
     kRecordingTextColour,
     RecordSingle},
    {ComboListLabel,
     {230, 150, 360, 170},
     {u"组合键列表", u"Combination List"},
     kTextFont,
     TextCentred,
     kDefaultTextColour},
    {ComboKeysLabel, {408, 150, 552, 170}, kRecordListText, kTextFont, TextCentred, kDefaultTextColour},
    {NewComboLabel, {230, 270, 305, 294}, kNewText, kTextFont, TextCentred, kDefaultTextColour, NewCombo},
    {DeleteComboLabel,
     {310, 270, 386, 294},
     {u"删除", u"Delete"},
     kTextFont,
     TextCentred,
     kDefaultTextColour,
     DeleteCombo},
    {RecordComboLabel, {405, 270, 560, 294}, kRecordText, kTextFont, TextCentred, kDefaultTextColour, RecordCombo},
    {StopComboLabel,
     {405, 270, 560, 294},
     kStopRecordingText,
     kTextFont,
     TextCentred,
     kRecordingTextColour,
     RecordCombo},

    {MacroListLabel, {37, 115, 178, 131}, {u"宏列表", u"Macro List"}, kTextFont, TextCentred, kDefaultTextColour},
    {StepListLabel, {215, 115, 355, 131}, kRecordListText, kTextFont, TextCentred, kDefaultTextColour},
    {NewMacroLabel, {43, 270, 118, 295}, kNewText, kTextFont, TextCentred, kDefaultTextColour, NewMacro},
    {RemoveMacroLabel,
     {124, 270, 200, 295},
     {u"删除", u"Remove"},
     kTextFont,
     TextCentred,
     kDefaultTextColour,
     RemoveMacro},
    {RecordMacroLabel, {404, 283, 576, 306}, kRecordText, kTextFont, TextCentred, kDefaultTextColour, RecordMacro},
    {StopMacroLabel,
     {404, 283, 576, 306},
     kStopRecordingText,
     kTextFont,
     TextCentred,
     kRecordingTextColour,
     RecordMacro},
    // The radio buttons' labels keep clear of them, and of the edits' wells on their right.
    {TimesPlayLabel,
     {423, 105, 489, 125},
     {u"次数播放", u"Times Play"},
     kTextFont,
     TextLeftTop,
     kDefaultTextColour,
     0,
     TimesPlay},
    {TimesLabel, {546, 106, 602, 124}, {u"次", u"times"}, kTextFont, TextLeftTop, kDefaultTextColour},
    {PressPlayLabel,
     {423, 134, 602, 154},
     {u"按下播放，释放停止", u"Press play, release stop"},
     kTextFont,
     TextLeftTop,
     kDefaultTextColour,
     0,
     PressPlay},
    {TogglePlayLabel,
     {423, 165, 602, 185},
     {u"按键开/关播放", u"Press to play/stop"},
     kTextFont,
     TextLeftTop,
     kDefaultTextColour,
     0,
     TogglePlay},
    {AutoDelayLabel,
     {423, 196, 489, 216},
     {u"自动延时", u"Auto delay"},
     kTextFont,
     TextLeftTop,
     kDefaultTextColour,
     0,
     AutoDelay},
    {MillisecondsLabel, {546, 196, 602, 216}, {u"毫秒", u"ms"}, kTextFont, TextLeftTop, kDefaultTextColour},
    {RecordDelayLabel,
     {423, 224, 602, 244},
     {u"记录延时", u"Record delay"},
     kTextFont,
     TextLeftTop,
     kDefaultTextColour,
     0,
     RecordDelay},

    {EmulationListLabel,
     {37, 95, 178, 111},
     {u"模拟击键列表", u"Emu List"},
     kTextFont,
     TextCentred,
     kDefaultTextColour},
    {EmulationKeysLabel, {213, 95, 355, 111}, kRecordListText, kTextFont, TextCentred, kDefaultTextColour},
    {EmulationDelayLabel,
     {387, 112, 467, 130},
     {u"延时", u"Delay"},
     kTextFont,
     TextCentred,
     kDefaultTextColour,
     EmulationDelay},
    {RecordEmulationLabel,
     {383, 154, 538, 176},
     kRecordText,
     kTextFont,
     TextCentred,
     kDefaultTextColour,
     RecordEmulation},
    {StopEmulationLabel,
     {383, 154, 538, 176},
     kStopRecordingText,
     kTextFont,
     TextCentred,
     kRecordingTextColour,
     RecordEmulation},
    {NewEmulationLabel, {45, 264, 105, 288}, kNewText, kTextFont, TextCentred, kDefaultTextColour, NewEmulation},
    {RemoveEmulationLabel,
     {114, 264, 174, 288},
     {u"删除", u"Remove"},
     kTextFont,
     TextCentred,
     kDefaultTextColour,
     RemoveEmulation},

    {MediaFunctionLabel,
     {46, 116, 167, 136},
     {u"多媒体功能", u"Media Function"},
     kTextFont,
     TextCentred,
     kDefaultTextColour},
    {BrowserFunctionLabel,
     {46, 215, 167, 235},
     {u"浏览器功能", u"Browser Function"},
     kTextFont,
     TextCentred,
     kDefaultTextColour},
    {552, {35, 114, 300, 130}, {u"左移", u"Move Left"}, kTextFont, TextCentred, kDefaultTextColour, 502},
    {553, {35, 132, 300, 148}, {u"右移", u"Move Right"}, kTextFont, TextCentred, kDefaultTextColour, 503},
    {554, {35, 150, 300, 166}, {u"上移", u"Move Up"}, kTextFont, TextCentred, kDefaultTextColour, 504},
    {555, {35, 168, 300, 184}, {u"下移", u"Move Down"}, kTextFont, TextCentred, kDefaultTextColour, 505},
    {556, {35, 186, 300, 202}, {u"左键", u"Left Click"}, kTextFont, TextCentred, kDefaultTextColour, 506},
    {557, {35, 204, 300, 220}, {u"右键", u"Right Click"}, kTextFont, TextCentred, kDefaultTextColour, 507},
    {558, {35, 222, 300, 238}, {u"中键", u"Middle Click"}, kTextFont, TextCentred, kDefaultTextColour, 508},
    {559, {35, 240, 300, 256}, {u"滚轮前翻", u"Wheel Up"}, kTextFont, TextCentred, kDefaultTextColour, 509},
    {560, {35, 258, 300, 274}, {u"滚轮后翻", u"Wheel Down"}, kTextFont, TextCentred, kDefaultTextColour, 510},
    {561, {35, 276, 300, 292}, {u"左键双击", u"Left Double Click"}, kTextFont, TextCentred, kDefaultTextColour, 511},
    // Each 4 pixels right of its entry's left edge and 1 below its top, clear of the entry above. The label of 630
    // takes 681: 679 is 629's.
    {651, {36, 113, 167, 128}, {u"蓝牙设备1", u"BT Device 1"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 601},
    {652, {36, 131, 167, 146}, {u"蓝牙设备2", u"BT Device 2"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 602},
    {653, {36, 149, 167, 164}, {u"蓝牙设备3", u"BT Device 3"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 603},
    {654, {36, 167, 167, 182}, {u"键盘锁", u"Keyboard Lock"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 604},
    {655, {36, 185, 167, 200}, {u"锁Win", u"Win Lock"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 605},
    {656,
     {36, 203, 167, 218},
     {u"MAC模式切换", u"MAC mode exchange"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     606},
    {657, {36, 221, 167, 236}, {u"Fn键", u"Fn Key"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 607},
    {658, {36, 239, 167, 254}, {u"鼠标DPI+", u"Mouse DPI+"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 608},
    {659, {36, 257, 167, 272}, {u"鼠标DPI-", u"Mouse DPI-"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 609},
    {660,
     {36, 275, 167, 290},
     {u"蓝牙与USB模式切换", u"BT/USB Mode Swap"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     610},
    {661,
     {36, 293, 167, 308},
     {u"LCD屏幕唤醒", u"LCD Screen Wakeup"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     611},
    {662,
     {172, 113, 302, 128},
     {u"蓝牙休眠时间", u"Time For BT Sleep"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     612},
    {663,
     {172, 131, 302, 146},
     {u"CAPS颜色切换", u"CAPS Color Swap"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     613},
    {664,
     {172, 149, 302, 164},
     {u"省电模式设置", u"Set PowerSave"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     614},
    {665, {172, 167, 302, 182}, {u"Mac系统锁Fn", u"Mac FnLock"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 615},
    {666,
     {172, 185, 302, 200},
     {u"LCD屏幕风格切换", u"LCD Screen Style Swap"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     616},
    {667,
     {172, 203, 302, 218},
     {u"LCD屏幕亮度-", u"LCD Screen Lightness-"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     617},
    {668,
     {172, 221, 302, 236},
     {u"LCD屏幕亮度+", u"LCD Screen Lightness+"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     618},
    {669, {172, 239, 302, 254}, {u"2.4G", u"2.4G"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 619},
    {670,
     {308, 113, 438, 128},
     {u"背光100%全亮", u"100% all bright"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     620},
    {671,
     {308, 131, 438, 146},
     {u"背光颜色切换", u"Color Change"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     621},
    {672,
     {308, 149, 438, 164},
     {u"背光灯效切换", u"Lamp Effect Change"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     622},
    {673, {308, 167, 438, 182}, {u"背光演示", u"Demostrator"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 623},
    {674,
     {308, 185, 438, 200},
     {u"背光录制", u"Backlight Record"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     624},
    {675, {308, 203, 438, 218}, {u"背光频率-", u"Freqency-"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 625},
    {676, {308, 221, 438, 236}, {u"背光频率+", u"Freqency+"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 626},
    {677, {308, 239, 438, 254}, {u"背光亮度-", u"Brightness-"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 627},
    {678, {308, 257, 438, 272}, {u"背光亮度+", u"Brightness+"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 628},
    {679, {308, 275, 438, 290}, {u"背光暂停", u"Backlight Pause"}, kFunctionFont, TextLeftTop, kDefaultTextColour, 629},
    {681,
     {308, 293, 438, 308},
     {u"灯效颜色切换", u"Effect Color Exchange"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     630},
    {680,
     {444, 113, 574, 128},
     {u"九宫格环颜色切换", u"Round of shower Color Exchange"},
     kFunctionFont,
     TextLeftTop,
     kDefaultTextColour,
     631},
    {751, {162, 166, 242, 190}, {u"唤醒", u"Wake"}, kTextFont, TextCentred, kDefaultTextColour, 701},
    {752, {251, 166, 331, 190}, {u"睡眠", u"Sleep"}, kTextFont, TextCentred, kDefaultTextColour, 702},
    {753, {340, 166, 420, 190}, {u"电源", u"Power"}, kTextFont, TextCentred, kDefaultTextColour, 703},
};

// The tabs, in page order.
struct TabSpec
{
    int button;
    int label;
    int page;
};
inline constexpr TabSpec kTabs[] = {
    {SingleTab, SingleTabLabel, 1},         {MacroTab, MacroTabLabel, 2}, {EmulationTab, EmulationTabLabel, 3},
    {MultimediaTab, MultimediaTabLabel, 4}, {MouseTab, MouseTabLabel, 5}, {FunctionTab, FunctionTabLabel, 6},
    {PowerTab, PowerTabLabel, 7},
};

// What an entry of pages 4 to 7 chooses: a hardware code, and the name its tooltip shows (pages 4 and 7).
struct EntrySpec
{
    int id;
    int code;
    Text tooltip;
};
// The tooltips of pages 4 and 7, in the order of the entries' codes (KeyGroups.h).
inline constexpr const auto& kMultimediaTips = kMultimediaEntryNames;
inline constexpr const auto& kPowerTips = kPowerEntryNames;
static_assert(std::size(kMultimediaTips) == std::size(kMultimediaEntryCodes));
static_assert(std::size(kPowerTips) == std::size(kPowerEntryCodes));
static_assert(LastMediaEntry - FirstMediaEntry + 1 == std::size(kMultimediaEntryCodes));
static_assert(LastMouseEntry - FirstMouseEntry + 1 == std::size(kMouseEntryCodes));
static_assert(LastFunctionEntry - FirstFunctionEntry + 1 == std::size(kFunctionEntryCodes));
static_assert(LastPowerEntry - FirstPowerEntry + 1 == std::size(kPowerEntryCodes));

// Each page's entry buttons take its codes in order.
inline constexpr auto kEntries = [] {
    std::array<EntrySpec, std::size(kMultimediaEntryCodes) + std::size(kMouseEntryCodes) +
                              std::size(kFunctionEntryCodes) + std::size(kPowerEntryCodes)>
        entries{};
    std::size_t n = 0;
    // Pages without tooltips pass none.
    const auto add = [&entries, &n](int firstId, const auto& codes, std::span<const Text> tips) {
        for (std::size_t i = 0; i < std::size(codes); ++i) {
            entries[n++] = {firstId + static_cast<int>(i), codes[i], i < tips.size() ? tips[i] : Text{}};
        }
    };
    add(FirstMediaEntry, kMultimediaEntryCodes, kMultimediaTips);
    add(FirstMouseEntry, kMouseEntryCodes, {});
    add(FirstFunctionEntry, kFunctionEntryCodes, {});
    add(FirstPowerEntry, kPowerEntryCodes, kPowerTips);
    return entries;
}();

// The entries are exactly the buttons of pages 4 to 7, and no page offers a code twice.
constexpr int FirstEntryPage = 4;
constexpr bool entriesAreThePagesButtons()
{
    std::size_t entryButtons = 0;
    for (const ButtonSpec& button : kButtons) {
        entryButtons += pageOf(button.id) >= FirstEntryPage ? 1 : 0;
    }
    if (entryButtons != std::size(kEntries)) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        const EntrySpec& entry = kEntries[i];
        bool isButton = false;
        for (const ButtonSpec& button : kButtons) {
            isButton = isButton || button.id == entry.id;
        }
        if (!isButton || pageOf(entry.id) < FirstEntryPage) {
            return false;
        }
        for (std::size_t j = i + 1; j < std::size(kEntries); ++j) {
            const bool samePage = pageOf(kEntries[j].id) == pageOf(entry.id);
            if (kEntries[j].id == entry.id || (samePage && kEntries[j].code == entry.code)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(entriesAreThePagesButtons());

// Labels hidden until their button's recording starts, and labels drawn in kRecordingTextColour while selected.
inline constexpr int kStopRecordingLabels[] = {StopSingleLabel, StopComboLabel, StopMacroLabel, StopEmulationLabel};
inline constexpr int kModeLabels[] = {SingleModeLabel, ComboModeLabel};

// The pictures of page p: normal, hover and selected, 107 + 3 (p - 1) onwards.
inline constexpr WindowBitmaps kPageBitmaps[] = {
    {107, 108, 109}, {110, 111, 112}, {113, 114, 115}, {116, 117, 118},
    {119, 120, 121}, {122, 123, 124}, {125, 126, 127},
};

// The window's child controls: the numeric edit (Cycles on page 2, the emulation's interval on page 3), the
// macro's interval edit, the keys of the combination (page 1).
constexpr SkinRect kValueEdit{495, 107, 539, 125};
constexpr SkinRect kIntervalEdit{495, 196, 539, 214};
constexpr SkinRect kComboKeysEdit{406, 177, 542, 255};
// The scroll bars of the entry and content lists by page; a bar takes the thickness of its skin's cells.
constexpr SkinRect kComboScrollBar{369, 177, 419, 257};
constexpr SkinRect kMacroScrollBar{183, 152, 198, 253};
constexpr SkinRect kStepScrollBar{362, 152, 377, 253};
constexpr SkinRect kEmulationScrollBar{181, 118, 231, 244};
constexpr SkinRect kEmulationKeyScrollBar{357, 118, 407, 244};
// The line under the lists of pages 1 to 3 that says where a recording takes its keys from, why it stopped, or the
// limit it reached.
constexpr SkinRect kRecordingNote{32, 297, 398, 315};

// Where a scroll bar lies: it takes the thickness of its skin's cells, whatever the rectangle's width.
constexpr SkinRect scrollBarOf(const SkinRect& bar)
{
    return {bar.left, bar.top, bar.left + scrollbar::kCellSize, bar.bottom};
}

constexpr SkinRect unite(const SkinRect& a, const SkinRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The area of the items with ids from first to last.
constexpr SkinRect areaOf(std::span<const ButtonSpec> items, int first, int last)
{
    SkinRect area{};
    bool any = false;
    for (const ButtonSpec& item : items) {
        if (item.id >= first && item.id <= last) {
            area = any ? unite(area, item.rect) : item.rect;
            any = true;
        }
    }
    return area;
}
constexpr SkinRect rowsOf(int first, int last)
{
    return areaOf(kListRows, first, last);
}

// A recessed well drawn around an area (a list, an edit), reaching this far past it.
constexpr int kWellMargin = 3;
constexpr SkinRect wellAround(const SkinRect& area)
{
    return {area.left - kWellMargin, area.top - kWellMargin, area.right + kWellMargin, area.bottom + kWellMargin};
}

// The page's panel under the tab strip, holding every item of the page.
constexpr SkinRect kPagePanel{20, 92, 590, 317};
// Page 2: the play and delay settings in one group.
constexpr SkinRect kPlayGroup{392, 97, 587, 253};
// The wells: of the key box, of each list with its scroll bar, of the combination's keys and of the edits.
constexpr SkinRect kKeyBoxWell = wellAround(kKeyBoxRect);
constexpr SkinRect kComboWell =
    wellAround(unite(rowsOf(FirstComboRow, FirstComboRow + 4), scrollBarOf(kComboScrollBar)));
constexpr SkinRect kComboKeysWell = wellAround(unite(rowsOf(FirstComboKeyRow, FirstComboKeyRow + 4), kComboKeysEdit));
constexpr SkinRect kMacroWell =
    wellAround(unite(rowsOf(FirstMacroRow, FirstMacroRow + 6), scrollBarOf(kMacroScrollBar)));
constexpr SkinRect kStepWell = wellAround(unite(rowsOf(FirstStepRow, FirstStepRow + 6), scrollBarOf(kStepScrollBar)));
constexpr SkinRect kEmulationWell =
    wellAround(unite(rowsOf(FirstEmulationRow, FirstEmulationRow + 8), scrollBarOf(kEmulationScrollBar)));
constexpr SkinRect kEmulationKeyWell =
    wellAround(unite(rowsOf(FirstEmulationKeyRow, FirstEmulationKeyRow + 8), scrollBarOf(kEmulationKeyScrollBar)));
constexpr SkinRect kMouseWell = wellAround(areaOf(kButtons, FirstMouseEntry, LastMouseEntry));
constexpr SkinRect kFunctionWell = wellAround(areaOf(kButtons, FirstFunctionEntry, LastFunctionEntry));
constexpr SkinRect kValueEditWell = wellAround(kValueEdit);
constexpr SkinRect kIntervalEditWell = wellAround(kIntervalEdit);

// The edits as drawn, in their wells, and the scroll bars.
inline constexpr AreaSpec kControls[] = {
    {1, kComboKeysWell},    {1, scrollBarOf(kComboScrollBar)},     {2, kValueEditWell},
    {2, kIntervalEditWell}, {2, scrollBarOf(kMacroScrollBar)},     {2, scrollBarOf(kStepScrollBar)},
    {3, kValueEditWell},    {3, scrollBarOf(kEmulationScrollBar)}, {3, scrollBarOf(kEmulationKeyScrollBar)},
};

inline constexpr AreaSpec kPanels[] = {
    {0, kPagePanel},        {1, kKeyBoxWell}, {1, kComboWell},    {1, kComboKeysWell},
    {2, kMacroWell},        {2, kStepWell},   {2, kPlayGroup},    {3, kEmulationWell},
    {3, kEmulationKeyWell}, {5, kMouseWell},  {6, kFunctionWell},
};

inline constexpr WindowLayout kLayout{
    610, 380, {166, 250, 57}, kPageBitmaps[0], kButtons, kListRows, kLabels, kPageBitmaps, kControls, kPanels,
};
// idsAreUnique compares every pair, too many steps for some compilers at this size: sort instead.
constexpr bool idsAreUniqueSorted()
{
    std::array<int, std::size(kButtons) + std::size(kListRows) + std::size(kLabels)> ids{};
    std::size_t n = 0;
    for (const ButtonSpec& button : kButtons) {
        ids[n++] = button.id;
    }
    for (const ButtonSpec& row : kListRows) {
        ids[n++] = row.id;
    }
    for (const LabelSpec& label : kLabels) {
        ids[n++] = label.id;
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}
static_assert(idsAreUniqueSorted());

} // namespace skin::keydialog
