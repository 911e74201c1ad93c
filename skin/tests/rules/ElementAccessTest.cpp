// What a screen reader is told of every window's elements, from the layout descriptors alone.

#include <ElementAccess.h>
#include <layout/Windows.h>

#include <gtest/gtest.h>

#include <string_view>

using skin::ElementRole;

namespace {

// Rows of the key dialog's lists take their names from the lists' entries; they are checked apart.
bool isListRow(int id)
{
    for (const skin::ButtonSpec& row : skin::keydialog::kListRows) {
        if (row.id == id) {
            return true;
        }
    }
    return false;
}

} // namespace

// Every window is named; every button and place of every window is interactive and named in both languages; every list
// row belongs to a named list, except the rows that carry neither text nor action; labels on buttons are the buttons'
// names.
TEST(ElementAccess, everyElementOfEveryWindowHasARoleAndANameInBothLanguages)
{
    for (const skin::WindowLayout* window : skin::kWindows) {
        const skin::Text windowName = skin::windowNameOf(*window);
        EXPECT_FALSE(windowName.zh.empty() || windowName.en.empty()) << window->bitmaps.background;
        const auto lists = skin::listsOf(*window);
        for (const auto* items : {&window->buttons, &window->places}) {
            for (const skin::ButtonSpec& button : *items) {
                if (window == &skin::keydialog::kLayout && isListRow(button.id)) {
                    continue;
                }
                SCOPED_TRACE(button.id);
                const skin::ElementAccess access = skin::elementAccessOf(*window, button.id);
                ASSERT_TRUE(skin::isInteractive(access.role));
                EXPECT_FALSE(access.name.zh.empty() || access.name.en.empty());
            }
        }
        for (const skin::LabelSpec& label : window->labels) {
            const skin::ElementAccess access = skin::elementAccessOf(*window, label.id);
            EXPECT_EQ(access.role, label.litBy != 0 ? ElementRole::None : ElementRole::StaticText) << label.id;
        }
        for (const skin::ListSpec& list : lists) {
            const skin::Text name = skin::listNameOf(*window, list);
            EXPECT_FALSE(name.zh.empty() || name.en.empty()) << list.firstRow;
        }
    }
    for (const skin::ButtonSpec& row : skin::keydialog::kListRows) {
        const skin::ElementAccess access = skin::elementAccessOf(skin::keydialog::kLayout, row.id);
        const bool keysOfCombination =
            row.id >= skin::keydialog::FirstComboKeyRow && row.id < skin::keydialog::FirstComboKeyRow + 5;
        EXPECT_EQ(access.role, keysOfCombination ? ElementRole::None : ElementRole::ListItem) << row.id;
        EXPECT_EQ(access.list >= 0, !keysOfCombination) << row.id;
    }
    EXPECT_EQ(skin::listsOf(skin::keydialog::kLayout).size(), 5u);
    EXPECT_EQ(skin::listsOf(skin::keydialog::kLayout)[1].rows, 7); // the macro list
    EXPECT_EQ(skin::listsOf(skin::keydialog::kLayout)[3].rows, 9); // the emulation list
}

// Which name and role an element takes where the descriptor offers several or none.
TEST(ElementAccess, namesAndRolesWhereTheFaceShowsNoCaptionOfItsOwn)
{
    namespace main = skin::mainwindow;
    namespace dialog = skin::keydialog;
    struct Row
    {
        const skin::WindowLayout* window;
        int id;
        ElementRole role;
        std::u16string_view zh;
        std::u16string_view en;
    };
    const Row rows[] = {
        // The label on the face wins over the button's own caption.
        {&main::kLayout, main::WriteKeys, ElementRole::Button, u"更新键盘", u"Update"},
        {&main::kLayout, main::Help, ElementRole::Button, u"帮助", u"Help"},
        {&main::kLayout, main::keyItem(2), ElementRole::Button, u"F1", u"F1"},
        {&main::kLayout, main::keyItem(81), ElementRole::Button, u"Right", u"Right"},
        {&dialog::kLayout, dialog::MacroTab, ElementRole::PageTab, u"宏定义", u"Macro"},
        {&dialog::kLayout, dialog::ComboMode, ElementRole::RadioButton, u"组合键", u"Combination"},
        {&dialog::kLayout, dialog::AutoDelay, ElementRole::RadioButton, u"自动延时", u"Auto delay"},
        // A multimedia icon is named by its tooltip.
        {&dialog::kLayout, dialog::FirstMediaEntry + 1, ElementRole::RadioButton, u"播放/暂停", u"Play/Pause"},
        {&dialog::kLayout, dialog::RecordMacro, ElementRole::Button, u"开始录制", u"Record"},
        {&dialog::kLayout, dialog::Close, ElementRole::Button, u"关闭", u"Close"},
        {&dialog::kLayout, dialog::MacroListLabel, ElementRole::StaticText, u"宏列表", u"Macro List"},
        {&skin::backlight::kLayout, skin::backlight::areaItem(1), ElementRole::ToggleButton, u"Esc", u"Esc"},
        {&skin::firmware::kLayout, skin::firmware::GetVersion, ElementRole::Button, u"获取固件版本", u"Get Version"},
        {&skin::progress::kLayout, skin::progress::Cancel, ElementRole::Button, u"取消", u"Cancel"},
    };
    for (const Row& row : rows) {
        const skin::ElementAccess access = skin::elementAccessOf(*row.window, row.id);
        EXPECT_EQ(access.role, row.role) << row.id;
        EXPECT_TRUE(access.name.zh == row.zh && access.name.en == row.en) << row.id;
    }
    EXPECT_EQ(skin::elementAccessOf(main::kLayout, 9999).role, ElementRole::None);
}
