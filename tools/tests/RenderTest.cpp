// orvoctl render: the keymap picture of a profile in each format, drawn without a display.

#include <AppData.h>
#include <KeyboardLayout.h>
#include <KeymapPicture.h>
#include <Profile.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OrvoctlRender : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("orvoctl-render-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        buildKeyCatalogue(theAppData);
        resetToDefaults(theAppData);
        ASSERT_EQ(saveProfile(theAppData, folder / "default.prf").status, ProfileStatus::Ok);
        // F1 plays and pauses.
        theAppData.Mode[keySlot(2, 0)] = KeyMode::Multimedia;
        theAppData.HWCode[keySlot(2, 0)] = 111;
        ASSERT_EQ(saveProfile(theAppData, folder / "f1.prf").status, ProfileStatus::Ok);
    }

    void TearDown() override { fs::remove_all(folder); }

    // Runs orvoctl render in the folder, with no display of any kind; its exit status. Messages go to "stderr".
    int render(const std::string& arguments)
    {
        const std::string command = "cd '" + folder.string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " ORVOCTL_PATH
                                    " render " +
                                    arguments + " 2>stderr";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string messages() { return readText(folder / "stderr"); }

    fs::path folder;
};

TEST_F(OrvoctlRender, DrawsEachFormatAndTheKeysMeaning)
{
    for (const char* profile : {"default", "f1"}) {
        for (const char* extension : {"png", "svg", "pdf"}) {
            SCOPED_TRACE(std::string(profile) + "." + extension);
            const std::string picture = std::string(profile) + "." + extension;
            ASSERT_EQ(render(std::string(profile) + ".prf -o " + picture), 0) << messages();
        }
    }
    EXPECT_EQ(readText(folder / "f1.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(readText(folder / "f1.pdf").substr(0, 5), "%PDF-");
    // One A4 page, landscape.
    EXPECT_NE(readText(folder / "f1.pdf").find("/MediaBox [0 0 842.000000 595.000000]"), std::string::npos);
    const std::string svg = readText(folder / "f1.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // Drawn on two lines, and named whole in the description.
    EXPECT_NE(svg.find(">Play/</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Pause</text>"), std::string::npos);
    EXPECT_NE(svg.find("F1: Play/Pause"), std::string::npos);
    EXPECT_NE(svg.find(">First Layer</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Fn Layer</text>"), std::string::npos);
    EXPECT_EQ(readText(folder / "default.svg").find("Play/Pause"), std::string::npos);

    // The two pictures differ only inside F1's place on the first layer.
    const QImage before(QString::fromStdString((folder / "default.png").string()));
    const QImage after(QString::fromStdString((folder / "f1.png").string()));
    const QSize size = keymap::pictureSize(keymap::Layers::Both) * keymap::kPngScale;
    ASSERT_EQ(before.size(), size);
    ASSERT_EQ(after.size(), size);
    const QRect f1 = keymap::keyPlaceInPicture(keymap::Layers::Both, 2, 0);
    const QRect f1Pixels(f1.topLeft() * keymap::kPngScale, f1.size() * keymap::kPngScale);
    int differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ASSERT_TRUE(f1Pixels.contains(x, y)) << x << ", " << y;
                ++differing;
            }
        }
    }
    EXPECT_GT(differing, 0);

    // The Fn layer alone: its own size, and F1 there is untouched.
    ASSERT_EQ(render("default.prf -o default-fn.png --layer 1"), 0) << messages();
    ASSERT_EQ(render("f1.prf --layer=1 -o f1-fn.png"), 0) << messages();
    const QImage fnBefore(QString::fromStdString((folder / "default-fn.png").string()));
    EXPECT_EQ(fnBefore.size(), keymap::pictureSize(keymap::Layers::Fn) * keymap::kPngScale);
    EXPECT_EQ(fnBefore, QImage(QString::fromStdString((folder / "f1-fn.png").string())));
}

// Left, Down and Right light areas 78, 79 and 80: the picture frames each arrow key in its area's colour, and show
// lists each area with the key it lights.
TEST_F(OrvoctlRender, ArrowKeysWearTheColoursOfAreas78To80)
{
    const int colours[3][3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}};
    for (int i = 0; i < 3; ++i)
        std::copy(std::begin(colours[i]), std::end(colours[i]), theAppData.lightValues[78 + i]);
    theAppData.lightValues[81][0] = 77; // area 81 lights no key
    ASSERT_EQ(saveProfile(theAppData, folder / "arrows.prf").status, ProfileStatus::Ok);
    ASSERT_EQ(render("arrows.prf -o arrows.png --layer 0"), 0) << messages();
    const QImage picture(QString::fromStdString((folder / "arrows.png").string()));
    // Pixels of a colour inside a key's place.
    const auto count = [&picture](int key, const int* rgb) {
        const QRect place = keymap::keyPlaceInPicture(keymap::Layers::First, key, 0);
        int n = 0;
        for (int y = place.top() * keymap::kPngScale; y < (place.bottom() + 1) * keymap::kPngScale; ++y)
            for (int x = place.left() * keymap::kPngScale; x < (place.right() + 1) * keymap::kPngScale; ++x)
                n += picture.pixelColor(x, y) == QColor(rgb[0], rgb[1], rgb[2]);
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(count(79 + i, colours[i]), 100) << "key " << 79 + i;
        for (int key : {77, 79, 80, 81}) {
            if (key != 79 + i) {
                EXPECT_EQ(count(key, colours[i]), 0) << "key " << key << ", colour of area " << 78 + i;
            }
        }
    }

    const std::string command = "cd '" + folder.string() + "' && " ORVOCTL_PATH " show arrows.prf >shown 2>stderr";
    ASSERT_EQ(std::system(command.c_str()), 0) << messages();
    const std::string shown = readText(folder / "shown");
    const std::size_t table = shown.find("Backlight colours:\n");
    ASSERT_NE(table, std::string::npos) << shown;
    std::istringstream rows(shown.substr(table));
    std::vector<std::vector<std::string>> cells;
    for (std::string line; std::getline(rows, line);) {
        std::istringstream words(line);
        cells.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    ASSERT_GE(cells.size(), 83u);
    EXPECT_EQ(cells[1], (std::vector<std::string>{"Area", "Key", "Caption", "Red", "Green", "Blue"}));
    EXPECT_EQ(cells[1 + 77], (std::vector<std::string>{"77", "77", "Ralt", "0", "0", "0"}));
    EXPECT_EQ(cells[1 + 78], (std::vector<std::string>{"78", "79", "Left", "250", "10", "10"}));
    EXPECT_EQ(cells[1 + 79], (std::vector<std::string>{"79", "80", "Down", "10", "250", "10"}));
    EXPECT_EQ(cells[1 + 80], (std::vector<std::string>{"80", "81", "Right", "10", "10", "250"}));
    EXPECT_EQ(cells[1 + 81], (std::vector<std::string>{"81", "-", "-", "77", "0", "0"}));
}

TEST_F(OrvoctlRender, RefusesWhatItCannotWriteAndKeepsTheOldFile)
{
    EXPECT_EQ(render("f1.prf -o f1.txt"), 2);
    EXPECT_NE(messages().find("must end in .png, .svg or .pdf"), std::string::npos) << messages();
    EXPECT_FALSE(fs::exists(folder / "f1.txt"));

    EXPECT_EQ(render("f1.prf -o missing/f1.png"), 2);
    EXPECT_NE(messages().find("Cannot save the keymap picture missing/f1.png"), std::string::npos) << messages();

    std::ofstream(folder / "kept.png") << "old";
    EXPECT_EQ(render("nothing.prf -o kept.png"), 2);
    EXPECT_EQ(readText(folder / "kept.png"), "old");

    EXPECT_EQ(render("f1.prf"), 2);
    EXPECT_NE(messages().find("missing -o PICTURE"), std::string::npos) << messages();
}

} // namespace
