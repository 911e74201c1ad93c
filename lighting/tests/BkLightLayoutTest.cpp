// The backlight dialog's descriptor against the dialog's tables: ids, rectangles and texts, byte for byte.

#include <layout/BacklightLayout.h>

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace skin;
using namespace skin::backlight;

// Checks the backlight dialog's layout descriptor kLayout against fixed tables. Buttons and areas
// are found by id across the button and place lists, then their rectangles and both captions are
// compared. Labels are compared in order, along with their font, text colour and lighting id. The
// window bitmaps and key colour are checked last. The counts of 8 buttons and 80 places catch an
// added or dropped entry that the sampled rows would miss.
struct Row
{
    int id;
    SkinRect rect;
    std::u16string_view zh;
    std::u16string_view en;
};

// Searches the buttons before the places and returns the first item with the id. It returns
// nullptr when no item has the id, which the test reports with that id.
const ButtonSpec* findButton(int id)
{
    for (const auto& items : {kLayout.buttons, kLayout.places}) {
        for (const ButtonSpec& item : items) {
            if (item.id == id) {
                return &item;
            }
        }
    }
    return nullptr;
}

TEST(BkLightLayout, ButtonsAndAreasHaveTheirRectanglesAndCaptions)
{
    // A sample of the items, not all 88; the size checks after the loop cover the rest. Id 88 has
    // an empty caption in both languages.
    const Row rows[] = {
        {88, {995, 48, 1028, 83}, u"", u""},
        {89, {478, 605, 588, 645}, u"读取背光", u"Read"},
        {90, {169, 605, 281, 645}, u"全域设置", u"Set All"},
        {91, {630, 605, 740, 645}, u"写入背光", u"Write"},
        {92, {942, 605, 1052, 645}, u"取消", u"Cancel"},
        {94, {785, 605, 895, 645}, u"确定", u"Confirm"},
        {95, {22, 605, 130, 645}, u"恢复默认", u"Default"},
        {97, {325, 605, 435, 645}, u"顔色设置", u"ColorSet"},
        {100, {58, 152, 115, 209}, u"Esc", u"Esc"},
        {126, {844, 232, 960, 289}, u"BackSpace", u"BackSpace"},
        {141, {873, 291, 960, 348}, u"\\", u"\\"},
        {174, {286, 474, 661, 531}, u"Space", u"Space"},
        {176, {739, 474, 809, 531}, u"RAlt", u"RAlt"},
        {177, {842, 474, 900, 531}, u"Left", u"Left"},
        {179, {964, 474, 1020, 531}, u"Right", u"Right"},
        {170, {964, 413, 1020, 470}, u"Home", u"Home"}, // key 71, Home in the keyboard's layout too
    };
    for (const Row& row : rows) {
        const ButtonSpec* item = findButton(row.id);
        ASSERT_NE(item, nullptr) << row.id;
        EXPECT_EQ(item->rect, row.rect) << row.id;
        EXPECT_EQ(item->caption.zh, row.zh) << row.id;
        EXPECT_EQ(item->caption.en, row.en) << row.id;
    }
    EXPECT_EQ(kLayout.buttons.size(), 8u);
    EXPECT_EQ(kLayout.places.size(), 80u);
}

TEST(BkLightLayout, LabelsLieOverTheirButtonsInFont20)
{
    // Each label sits inside its button's rectangle. For example, label 79 spans 478,614 to
    // 588,644 within button 89's 478,605 to 588,645.
    const Row rows[] = {
        {79, {478, 614, 588, 644}, u"读取背光", u"Read"},     {80, {169, 614, 281, 644}, u"全盘设置", u"Set All"},
        {81, {630, 614, 740, 644}, u"更新背光", u"Write"},    {82, {942, 614, 1052, 644}, u"取消", u"Cancel"},
        {84, {785, 614, 895, 644}, u"确定", u"Confirm"},      {85, {22, 614, 130, 644}, u"恢复默认", u"Default"},
        {87, {325, 614, 435, 644}, u"顔色设置", u"ColorSet"},
    };
    // Asserted first so that the indexed loop never reads past the end of the labels. Matching is
    // by position, so the labels must keep this order.
    ASSERT_EQ(kLayout.labels.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const LabelSpec& label = kLayout.labels[i];
        EXPECT_EQ(label.id, rows[i].id);
        EXPECT_EQ(label.rect, rows[i].rect) << label.id;
        EXPECT_EQ(label.caption.zh, rows[i].zh) << label.id;
        EXPECT_EQ(label.caption.en, rows[i].en) << label.id;
        EXPECT_EQ(label.fontIndex, 20) << label.id;
        EXPECT_EQ(label.textColour, (SkinRgb{200, 200, 200})) << label.id;
        // A label is lit by the button whose id is ten more than its own: label 79 by button 89,
        // label 87 by button 97.
        EXPECT_EQ(label.litBy, rows[i].id + 10) << label.id;
    }
}

TEST(BkLightLayout, WindowPicturesAndKeyColour)
{
    EXPECT_EQ(kLayout.bitmaps.background, 131);
    EXPECT_EQ(kLayout.bitmaps.hover, 132);
    // Hover and active share bitmap 132.
    EXPECT_EQ(kLayout.bitmaps.active, 132);
    EXPECT_EQ(kLayout.keyColour, (SkinRgb{255, 2, 2}));
}

} // namespace
