// What a screen reader is told of every window's elements, from the layout descriptors alone.

#include <ElementAccess.h>
#include <layout/Windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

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

skin::Text captionOf(const skin::WindowLayout& window, int id)
{
    for (const auto* items : {&window.buttons, &window.places}) {
        for (const skin::ButtonSpec& item : *items) {
            if (item.id == id) {
                return item.caption;
            }
        }
    }
    return {};
}

int pageOf(const skin::WindowLayout& window, int id)
{
    return &window == &skin::keydialog::kLayout ? skin::keydialog::pageOf(id) : 0;
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The child controls each window places, by page, that labels of its face name.
struct Control
{
    const skin::WindowLayout* window;
    int page;
    skin::SkinRect place;
};
const Control kNamedControls[] = {
    {&skin::keydialog::kLayout, 1, skin::keydialog::kComboKeysEdit},
    {&skin::keydialog::kLayout, 2, skin::keydialog::kValueEdit},
    {&skin::keydialog::kLayout, 2, skin::keydialog::kIntervalEdit},
    {&skin::keydialog::kLayout, 3, skin::keydialog::kValueEdit},
    {&skin::firmware::kLayout, 0, skin::firmware::kFileBox},
    {&skin::firmware::kLayout, 0, skin::firmware::kVersionBox},
};

} // namespace

// Every window is named; every button and place of every window is interactive and named in both languages, but for
// the key dialog's headings (one a field, one the heading of an edit); every list row belongs to a named list, except
// the rows that carry neither text nor action.
TEST(ElementAccess, everyElementOfEveryWindowHasARoleAndANameInBothLanguages)
{
    for (const skin::WindowLayout* window : skin::kWindows) {
        const skin::Text windowName = skin::windowNameOf(*window);
        EXPECT_FALSE(windowName.zh.empty() || windowName.en.empty()) << window->bitmaps.background;
        const auto lists = skin::listsOf(*window);
        for (const auto* items : {&window->buttons, &window->places}) {
            for (const skin::ButtonSpec& button : *items) {
                if (isListRow(button.id) || skin::elementAccessOf(*window, button.id).role == ElementRole::ListItem) {
                    continue;
                }
                SCOPED_TRACE(button.id);
                const skin::ElementAccess access = skin::elementAccessOf(*window, button.id);
                const bool heading =
                    button.id == skin::keydialog::KeyHeading || button.id == skin::keydialog::EmulationDelay;
                ASSERT_TRUE(skin::isInteractive(access.role) || (window == &skin::keydialog::kLayout && heading));
                EXPECT_TRUE(access.role == ElementRole::None || !access.name.zh.empty() || !access.name.en.empty());
            }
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
    EXPECT_EQ(skin::listsOf(skin::backlight::kLayout)[0].rows, 80);
    EXPECT_TRUE(skin::listsOf(skin::backlight::kLayout)[0].multiSelectable);
}

// No two elements that a window shows at once share a name, in either language: its buttons, places, labels, lists,
// the scroll bars of its lists and the controls its labels name. (What the windows set while they run, a key's
// meaning or a row's entry, is read through the desktop's bus in app/tests/accessibility.)
TEST(ElementAccess, noTwoElementsOfAPageShareAName)
{
    for (const skin::WindowLayout* window : skin::kWindows) {
        const int pages = window->pages.empty() ? 1 : static_cast<int>(window->pages.size());
        for (int page = window->pages.empty() ? 0 : 1; page <= pages; ++page) {
            for (const char* language : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
                std::map<std::u16string, int> seen; // name -> id, or 0 for a list, a scroll bar or a control
                auto add = [&](std::u16string name, int id) {
                    if (name.empty()) {
                        return;
                    }
                    const auto [at, fresh] = seen.emplace(name, id);
                    EXPECT_TRUE(fresh) << "window " << window->bitmaps.background << " page " << page << " " << language
                                       << ": " << utf8(name) << " is the name of " << at->second << " and of " << id;
                };
                auto onPage = [&](int id) {
                    const int itemPage = pageOf(*window, id);
                    return itemPage == 0 || itemPage == page;
                };
                std::vector<int> ids;
                for (const auto* items : {&window->buttons, &window->places}) {
                    for (const skin::ButtonSpec& item : *items) {
                        ids.push_back(item.id);
                    }
                }
                for (const skin::LabelSpec& label : window->labels) {
                    ids.push_back(label.id);
                }
                for (int id : ids) {
                    const skin::ElementAccess access = skin::elementAccessOf(*window, id);
                    if (!onPage(id) || access.role == ElementRole::None) {
                        continue;
                    }
                    // A row is named by its caption: an area's legend, or the entry the window shows in it.
                    const skin::Text name = access.role == ElementRole::ListItem ? captionOf(*window, id) : access.name;
                    add(skin::qualifiedName(textIn(name, language), access.qualifier, language), id);
                }
                for (const skin::ListSpec& list : skin::listsOf(*window)) {
                    if (onPage(list.firstRow)) {
                        add(std::u16string(textIn(skin::listNameOf(*window, list), language)), 0);
                        add(skin::scrollBarNameOf(*window, list, language), 0);
                    }
                }
                for (const Control& control : kNamedControls) {
                    if (control.window == window && (control.page == 0 || control.page == page)) {
                        const std::u16string name = skin::controlNameOf(*window, control.page, control.place, language);
                        EXPECT_FALSE(name.empty()) << control.page;
                        add(name, 0);
                    }
                }
            }
        }
    }
}

// Which name and role an element takes where the descriptor offers several or none.
TEST(ElementAccess, namesAndRolesWhereTheFaceShowsNoCaptionOfItsOwn)
{
    namespace main = skin::mainwindow;
    namespace dialog = skin::keydialog;
    namespace light = skin::backlight;
    struct Row
    {
        const skin::WindowLayout* window;
        int id;
        ElementRole role;
        std::u16string_view zh; // the name with its qualifier
        std::u16string_view en;
    };
    const Row rows[] = {
        // The label on the face wins over the button's own caption.
        {&main::kLayout, main::WriteKeys, ElementRole::Button, u"更新键盘", u"Update"},
        {&main::kLayout, main::Help, ElementRole::Button, u"帮助", u"Help"},
        {&main::kLayout, main::keyItem(2), ElementRole::Button, u"F1", u"F1"},
        {&main::kLayout, main::keyItem(81), ElementRole::Button, u"Right", u"Right"},
        // The keyboard prints Shift twice.
        {&main::kLayout, main::keyItem(58), ElementRole::Button, u"Shift（左）", u"Shift (left)"},
        {&main::kLayout, main::keyItem(69), ElementRole::Button, u"Shift（右）", u"Shift (right)"},
        {&main::kLayout, main::FnLayerLabel, ElementRole::StaticText, u"Fn层", u"FnLayer"},
        {&dialog::kLayout, dialog::MacroTab, ElementRole::PageTab, u"宏定义", u"Macro"},
        {&dialog::kLayout, dialog::ComboMode, ElementRole::RadioButton, u"组合键", u"Combination"},
        {&dialog::kLayout, dialog::AutoDelay, ElementRole::RadioButton, u"自动延时", u"Auto delay"},
        // A multimedia icon is named by its tooltip; the two Stops by their groups too.
        {&dialog::kLayout, dialog::FirstMediaEntry + 1, ElementRole::RadioButton, u"播放/暂停", u"Play/Pause"},
        {&dialog::kLayout, dialog::FirstMediaEntry + 2, ElementRole::RadioButton, u"停止（多媒体功能）",
         u"Stop (Media Function)"},
        {&dialog::kLayout, dialog::FirstMediaEntry + 10, ElementRole::RadioButton, u"停止（浏览器功能）",
         u"WWW Stop (Browser Function)"},
        {&dialog::kLayout, dialog::LastPowerEntry, ElementRole::RadioButton, u"电源（电源键）", u"Power (power key)"},
        {&dialog::kLayout, dialog::RecordMacro, ElementRole::Button, u"开始录制", u"Record"},
        {&dialog::kLayout, dialog::RecordSingle, ElementRole::Button, u"开始录制（单键）", u"Record (Single)"},
        {&dialog::kLayout, dialog::RecordCombo, ElementRole::Button, u"开始录制（组合键）", u"Record (Combination)"},
        {&dialog::kLayout, dialog::Close, ElementRole::Button, u"关闭", u"Close"},
        {&dialog::kLayout, dialog::KeyHeading, ElementRole::TextField, u"请输入一个单键：", u"Press a key:"},
        {&dialog::kLayout, dialog::MediaFunctionLabel, ElementRole::StaticText, u"多媒体功能", u"Media Function"},
        // Labels that name another element are none of their own: a list's heading, a radio button's caption, a
        // control's heading and unit, a field's value, the title of the window.
        {&dialog::kLayout, dialog::MacroListLabel, ElementRole::None, u"宏列表", u"Macro List"},
        {&dialog::kLayout, dialog::SingleModeLabel, ElementRole::None, u"单键", u"Single"},
        {&dialog::kLayout, dialog::TimesLabel, ElementRole::None, u"次", u"times"},
        {&dialog::kLayout, dialog::KeyBox, ElementRole::None, u"", u""},
        {&dialog::kLayout, dialog::TitleLabel, ElementRole::None, u"按键设置窗口", u"KeySet Dialog"},
        {&dialog::kLayout, dialog::EmulationDelay, ElementRole::None, u"", u""},
        // The traditional 顔 of the caption is read as the simplified 颜.
        {&light::kLayout, light::ColorSet, ElementRole::Button, u"颜色设置", u"ColorSet"},
        {&skin::firmware::kLayout, skin::firmware::GetVersion, ElementRole::Button, u"获取固件版本", u"Get Version"},
        {&skin::firmware::kLayout, skin::firmware::FileLabel, ElementRole::None, u"载入文件：", u"File"},
        {&skin::progress::kLayout, skin::progress::Cancel, ElementRole::Button, u"取消", u"Cancel"},
        {&skin::progress::kLayout, skin::progress::CancelLabel, ElementRole::None, u"取消", u"Cancel"},
    };
    for (const Row& row : rows) {
        const skin::ElementAccess access = skin::elementAccessOf(*row.window, row.id);
        EXPECT_EQ(access.role, row.role) << row.id;
        EXPECT_EQ(skin::qualifiedName(access.name.zh, access.qualifier, LANGUAGE_CHINESE), row.zh) << row.id;
        EXPECT_EQ(skin::qualifiedName(access.name.en, access.qualifier, LANGUAGE_ENGLISH), row.en) << row.id;
    }
    // A light area is a row of the areas' list, told apart by its side where its legend is printed twice; a field
    // takes its value from a label.
    const skin::ElementAccess area = skin::elementAccessOf(light::kLayout, light::areaItem(58));
    EXPECT_EQ(area.role, ElementRole::ListItem);
    EXPECT_EQ(area.list, 0);
    EXPECT_EQ(skin::qualifiedName(u"Shift", area.qualifier, LANGUAGE_ENGLISH), u"Shift (left)");
    EXPECT_EQ(skin::elementAccessOf(dialog::kLayout, dialog::KeyHeading).valueLabel, dialog::KeyBox);
    EXPECT_TRUE(skin::elementAccessOf(dialog::kLayout, dialog::RecordMacro).namedByShownLabel);
    EXPECT_EQ(skin::elementAccessOf(main::kLayout, 9999).role, ElementRole::None);
    EXPECT_EQ(skin::windowRoleOf(main::kLayout), skin::WindowRole::Frame);
    EXPECT_EQ(skin::windowRoleOf(dialog::kLayout), skin::WindowRole::Dialog);
    EXPECT_EQ(skin::controlNameOf(dialog::kLayout, 2, dialog::kIntervalEdit, LANGUAGE_CHINESE), u"自动延时（毫秒）");
    EXPECT_EQ(skin::controlNameOf(dialog::kLayout, 3, dialog::kValueEdit, LANGUAGE_ENGLISH), u"Delay");
    EXPECT_EQ(skin::controlNameOf(dialog::kLayout, 1, dialog::kValueEdit, LANGUAGE_ENGLISH), u"");
    EXPECT_EQ(skin::scrollBarNameOf(dialog::kLayout, skin::listsOf(dialog::kLayout)[1], LANGUAGE_ENGLISH),
              u"Macro List position");
}
