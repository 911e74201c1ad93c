// orvoctl render: the keymap picture of a profile in each format, drawn without a display.

#include <AppData.h>
#include <KeyCatalogue.h>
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

    // Runs orvoctl render in the folder, with no display and no desktop session of any kind; its exit status.
    // Messages go to "stderr".
    int render(const std::string& arguments)
    {
        const std::string command =
            "cd '" + folder.string() +
            "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR " ORVOCTL_PATH " render " +
            arguments + " 2>stderr";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string messages() { return readText(folder / "stderr"); }

    // The profile of the factory table with F1 playing a macro whose catalogue entry is named by name, written as
    // XML text as it stands (character references included): saving would replace what XML cannot carry.
    void writeNamedF1(const std::string& file, const std::string& name)
    {
        CAppData data;
        buildKeyCatalogue(data);
        resetToDefaults(data);
        CItemList content(7);
        content.append(u"A");
        data.PredefinedMacro.append(u"PLACEHOLDER");
        data.PredefinedMacro.setChild(0, content);
        data.Mode[keySlot(2, 0)] = KeyMode::Macro;
        data.ComboKey[keySlot(2, 0)] = content;
        ASSERT_EQ(saveProfile(data, folder / file).status, ProfileStatus::Ok);
        std::string text = readText(folder / file);
        text.replace(text.find("PLACEHOLDER"), 11, name);
        std::ofstream(folder / file, std::ios::binary) << text;
    }

    // Runs a shell command in the folder; its exit status.
    int run(const std::string& command)
    {
        const int status = std::system(("cd '" + folder.string() + "' && " + command).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
};

TEST_F(OrvoctlRender, DrawsEachFormatAndTheKeysMeaning)
{
    for (const char* profile : {"default", "f1"}) {
        for (const char* extension : {"png", "svg", "pdf"}) {
            SCOPED_TRACE(std::string(profile) + "." + extension);
            const std::string picture = std::string(profile) + "." + extension;
            ASSERT_EQ(render(std::string(profile) + ".prf -o " + picture), 0) << messages();
            // Standard error is orvoctl's own: nothing from Qt about the session it runs in.
            EXPECT_EQ(messages(), "");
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

// A picture replaces regular files only, as profiles do, through links that stay; anything else is refused and left as
// it was, with the system's reason.
TEST_F(OrvoctlRender, WritesRegularFilesOnlyAndKeepsLinks)
{
    ASSERT_EQ(run("mkfifo pipe.png && ln -s pipe.png to-pipe.png && mkdir folder.png && echo old >old.png && "
                  "ln -s old.png link.png"),
              0);
    // As root, a device node too (one like /dev/full, made here so that nothing of the system's is at stake).
    const bool device = ::geteuid() == 0 && run("mknod full.png c 1 7 && ln -s full.png to-device.png") == 0;
    const struct
    {
        const char* picture;
        const char* message; // empty: written
    } cases[] = {
        {"pipe.png", "Not a regular file (a device, pipe or socket); it was left as it was"},
        {"to-pipe.png", "Not a regular file (a device, pipe or socket); it was left as it was"},
        {"to-device.png", "Not a regular file (a device, pipe or socket); it was left as it was"},
        {"folder.png", "Is a directory"},
        {"link.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        if (!device && std::string(c.picture) == "to-device.png")
            continue;
        EXPECT_EQ(render("f1.prf -o " + std::string(c.picture)), *c.message ? 2 : 0);
        EXPECT_EQ(messages(), *c.message ? "orvoctl: Cannot save the keymap picture " + std::string(c.picture) + ": " +
                                               c.message + "\n"
                                         : "");
    }
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.png"));
    EXPECT_TRUE(!device || fs::is_character_file(folder / "full.png"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    EXPECT_EQ(readText(folder / "old.png").substr(0, 4), "\x89PNG");
    // A name that is no UTF-8 keeps its bytes.
    ASSERT_EQ(render("f1.prf -o $(printf 'k\\377.png')"), 0) << messages();
    EXPECT_TRUE(fs::is_regular_file(folder / "k\xFF.png"));
}

// A full disk is named as the system names it, and leaves nothing behind. Needs a small file system of its own,
// mounted where user namespaces allow it.
TEST_F(OrvoctlRender, FullDiskIsNamed)
{
    if (run("unshare -rm true 2>/dev/null") != 0)
        GTEST_SKIP() << "no user namespaces here to mount a small file system in";
    ASSERT_EQ(run("mkdir small && unshare -rm sh -c 'mount -t tmpfs -o size=64k none small && "
                  "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " ORVOCTL_PATH
                  " render f1.prf -o small/k.png 2>stderr; echo $? >status; ls -A small >left'"),
              0);
    EXPECT_EQ(readText(folder / "status"), "2\n");
    EXPECT_EQ(messages(), "orvoctl: Cannot save the keymap picture small/k.png: No space left on device\n");
    EXPECT_EQ(readText(folder / "left"), "");
}

// Every SVG is XML that other programs read: the factory table's, and names holding markup, a control character and
// U+FFFE (which XML cannot carry, and which is left out) or starting with U+FEFF. Python's XML parser reads each, its
// description names F1 as the key shows it, and librsvg draws it.
TEST_F(OrvoctlRender, SvgIsWellFormedWhateverTheNamesHold)
{
    writeNamedF1("markup.prf", "a&lt;b &amp; &quot;c&quot; &#1;\xEF\xBF\xBE!");
    writeNamedF1("mark.prf", "\xEF\xBB\xBF"
                             "ABC");
    const struct
    {
        const char* profile;
        const char* f1; // the description's line for F1, as Python reads it
    } cases[] = {
        {"default", nullptr},
        {"markup", "F1: a<b & \"c\" !"},
        {"mark", "F1: \xEF\xBB\xBF"
                 "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        const std::string svg = std::string(c.profile) + ".svg";
        ASSERT_EQ(render(std::string(c.profile) + ".prf -o " + svg), 0) << messages();
        ASSERT_EQ(run("python3 -c 'import sys, xml.dom.minidom\n"
                      "desc = xml.dom.minidom.parse(sys.argv[1]).getElementsByTagName(\"desc\")[0].firstChild.data\n"
                      "sys.stdout.buffer.write(desc.encode())' " +
                      svg + " >desc"),
                  0);
        const std::string description = readText(folder / "desc");
        EXPECT_EQ(description.rfind("First Layer\n", 0), 0u) << description;
        if (c.f1 != nullptr) {
            EXPECT_NE(description.find(std::string("\n") + c.f1 + "\n"), std::string::npos) << description;
        }
        EXPECT_EQ(run("rsvg-convert -o drawn.png " + svg + " 2>rsvg"), 0) << readText(folder / "rsvg");
    }
}

// A name of a million characters takes the room a key cap gives it, in the picture and in its description.
TEST_F(OrvoctlRender, LongNamesAreShownCut)
{
    writeNamedF1("long.prf", std::string(1 << 20, 'M'));
    ASSERT_EQ(render("long.prf -o long.svg"), 0) << messages();
    const std::string svg = readText(folder / "long.svg");
    EXPECT_LT(svg.size(), 600000u);
    EXPECT_NE(svg.find("F1: " + std::string(256, 'M') + "\xE2\x80\xA6\n"), std::string::npos);
}

} // namespace
