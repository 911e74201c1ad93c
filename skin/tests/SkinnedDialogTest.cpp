/*
 * Checks a skinned dialog against a small fixed layout of four buttons and one label on a 200 x
 * 100 face, painted from three solid-colour bitmaps: a blue background with a key-coloured corner,
 * a green hover face and a red active face. initTestCase builds one resource set that every test's
 * TestWindow borrows until cleanupTestCase deletes it. Tests drive hit testing, clicks and
 * Tab/Space keys, then grab the window's picture and count pixels to check what was painted. Other
 * tests round-trip the bitmap encoder, check language lookup, and load the packed resource file
 * beside the program to check band-by-band rows, release and the missing-file fallback.
 */
#include "SkinnedDialog.h"
#include "SkinBitmapFormat.h"
#include "SkinLayout.h"
#include "SkinResources.h"
#include "SkinText.h"
#include "layout/MainLayout.h"
#include "layout/ProgressLayout.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

namespace {

// Bitmap ids in the order kTestLayout lists them: background, hover, active.
constexpr int kBackground = 1;
constexpr int kHover = 2;
constexpr int kActive = 3;
// Same value as the layout's key colour, so the 4 x 4 corner painted in it shows as transparent,
// which the paint test checks at (1,1).
const QColor kKey(255, 2, 2);
const QColor kBlue(0, 0, 200);
const QColor kGreen(0, 200, 0);
const QColor kRed(200, 0, 0);

// Sized 200 x 100 to match kTestLayout, so each face covers the whole window and any item's rect
// samples its own colour.
QImage solid(QColor colour, bool withKeyCorner)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(colour);
    if (withKeyCorner) {
        QPainter painter(&image);
        painter.fillRect(0, 0, 4, 4, kKey);
    }
    return image;
}

// Rects read as left, top, right, bottom, with right and bottom exclusive: (60,60) misses item 10
// and lands in item 20. Item 40 reaches the window's right edge at 200.
constexpr skin::ButtonSpec kTestButtons[] = {
    {10, {10, 10, 60, 60}, {}},
    {20, {40, 40, 90, 90}, {}},   // overlaps item 10
    {40, {150, 40, 200, 80}, {}}, // on the right edge, in the sizing band
    {50, {100, 10, 140, 40}, {}},
};
// The caption is white, and the paint test expects it to be drawn dark while item 10 below it is
// hovered.
constexpr skin::LabelSpec kTestLabels[] = {
    // Over item 10, whose hover face is bright.
    {30, {10, 10, 60, 30}, {u"中", u"WWW"}, 13, skin::TextCentred, {255, 255, 255}, 10},
};
// Width and height 200 x 100, key colour, the three bitmap ids, the buttons, no places, then the
// labels.
constexpr skin::WindowLayout kTestLayout{
    200, 100, {255, 2, 2}, {kBackground, kHover, kActive}, kTestButtons, {}, kTestLabels,
};

class TestWindow : public CSkinnedDialog
{
public:
    // The inserted item goes to the front, so it comes first in every walk of items() and would
    // win any hit test if it were not skipped. Item 50 is made active for the red-face check.
    // applySkin runs after both changes so that it sees the final item list.
    TestWindow(const CSkinResources& resources, const std::string& tag) : CSkinnedDialog(resources, tag, kTestLayout)
    {
        // An item never filled: id -1, even though active and everywhere.
        CSkinItem unfilled;
        unfilled.rect = {0, 0, 200, 100};
        unfilled.active = true;
        items().insert(items().begin(), unfilled);
        findItem(50)->active = true;
        applySkin();
    }
    // Ids handed to onCommand, in order; each test expects at most one entry per click or key
    // press.
    std::vector<int> commands;

protected:
    void onCommand(int id) override { commands.push_back(id); }
};

// Collects ids in item order, so two overlapping hovered items come out as {10, 20}.
std::vector<int> hoveredIds(const CSkinnedDialog& window)
{
    std::vector<int> ids;
    for (const CSkinItem& item : window.items()) {
        if (item.hovered) {
            ids.push_back(item.id);
        }
    }
    return ids;
}

// Bounds are inclusive because QRect's right() and bottom() are left+width-1 and top+height-1. For
// example, QRect(10,10,50,20) covers x 10..59 and y 10..29, which is 1000 pixels.
int countPixelsNot(const QImage& image, QRect area, QColor colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += QColor(image.pixel(x, y)) != colour ? 1 : 0;
        }
    }
    return count;
}

} // namespace

using HitArea = CSkinnedDialog::HitArea;
// Registers HitArea with Qt's meta-type system so that it can be a QTest data column and be
// compared with QCOMPARE.
Q_DECLARE_METATYPE(HitArea)

class SkinnedDialogTest : public QObject
{
    Q_OBJECT
private:
    CSkinResources* m_resources = nullptr;
    // TestWindow keeps reading the tag it was given, so the string must outlive each window; a
    // member does.
    std::string m_language = "en-US";

private slots:
    void initTestCase()
    {
        m_resources = new CSkinResources;
        m_resources->setBitmap(kBackground, solid(kBlue, true));
        m_resources->setBitmap(kHover, solid(kGreen, false));
        m_resources->setBitmap(kActive, solid(kRed, false));
    }
    void cleanupTestCase() { delete m_resources; }

    // Point (5,5) lies only in the unfilled item, so the hit test reports Caption. The band is the
    // strip 3 pixels in from the right and bottom: 197 is inside it and 194 is not. Where item 40
    // reaches into the band, Client wins.
    void hitTestAndClick_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<HitArea>("area");
        QTest::addColumn<int>("command");
        QTest::addColumn<std::vector<int>>("hovered");
        QTest::newRow("unfilled item is ignored") << QPoint(5, 5) << HitArea::Caption << 0 << std::vector<int>{};
        QTest::newRow("label does not block") << QPoint(20, 20) << HitArea::Client << 10 << std::vector<int>{10};
        QTest::newRow("overlap: earlier wins, both hovered")
            << QPoint(50, 50) << HitArea::Client << 10 << std::vector<int>{10, 20};
        QTest::newRow("second item alone") << QPoint(80, 80) << HitArea::Client << 20 << std::vector<int>{20};
        QTest::newRow("right and bottom are outside")
            << QPoint(60, 60) << HitArea::Client << 20 << std::vector<int>{20};
        QTest::newRow("sizing band inside an item") << QPoint(197, 60) << HitArea::Client << 40 << std::vector<int>{40};
        QTest::newRow("right edge") << QPoint(197, 20) << HitArea::RightEdge << 0 << std::vector<int>{};
        QTest::newRow("bottom edge") << QPoint(120, 97) << HitArea::BottomEdge << 0 << std::vector<int>{};
        QTest::newRow("corner") << QPoint(197, 97) << HitArea::BottomRightCorner << 0 << std::vector<int>{};
        QTest::newRow("6 pixels from the edge is not the band")
            << QPoint(194, 94) << HitArea::Caption << 0 << std::vector<int>{};
    }

    void hitTestAndClick()
    {
        QFETCH(QPoint, point);
        QFETCH(HitArea, area);
        QFETCH(int, command);
        QFETCH(std::vector<int>, hovered);

        // A fresh window per row, so hover and command state never carry over between rows.
        TestWindow window(*m_resources, m_language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Hovering (20,20) lights item 10 first, so rows away from it also check that its hover is
        // cleared.
        window.hitTest(QPoint(20, 20)); // something hovered before, so leaving it is tested too
        QCOMPARE(window.hitTest(point), area);
        QCOMPARE(hoveredIds(window), hovered);
        QCOMPARE(window.lastPointerPos(), point);

        QTest::mouseClick(&window, Qt::LeftButton, {}, point);
        // A command of 0 stands for rows where the click must send nothing.
        QCOMPARE(window.commands, command > 0 ? std::vector<int>{command} : std::vector<int>{});
    }

    // Tab goes row by row, each from the left, round to the first; Space presses; the ring follows in gold.
    void tabMovesTheFocusRingInReadingOrder()
    {
        // Reading order sorts by top, then left. The tops are 10 for items 10 and 50, and 40 for
        // items 20 and 40, which gives 10, 50, 20, 40 and then back to 10. The label and the
        // unfilled item are never stops. Backtab from 10 wraps round to 40.
        TestWindow window(*m_resources, m_language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changes(&window, &CSkinnedDialog::itemFocusChanged);
        auto focusedId = [&window] {
            const int index = window.focusedItemIndex();
            return index >= 0 ? window.items()[static_cast<std::size_t>(index)].id : 0;
        };
        std::vector<int> visited;
        for (int stop = 0; stop < 5; ++stop) {
            QTest::keyClick(&window, Qt::Key_Tab);
            visited.push_back(focusedId());
        }
        QCOMPARE(visited, (std::vector<int>{10, 50, 20, 40, 10}));
        QCOMPARE(changes.count(), 5);
        QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedId(), 40);
        QCOMPARE(changes.last().first().toInt(), window.focusedItemIndex());
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(window.commands, std::vector<int>{40});

        // The grab is taken at the screen's device pixel ratio. At a ratio of 2, window pixel
        // (151,60) is sampled at picture pixel (303,121).
        const QImage shown = window.grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        // The middle of the window pixel, in the picture's pixels.
        auto pixel = [&shown, ratio](int x, int y) {
            return shown.pixelColor(static_cast<int>((x + 0.5) * ratio), static_cast<int>((y + 0.5) * ratio));
        };
        const QColor gold = toQColor(skin::kHighlightColour);
        // Item 40 spans 150..200 by 40..80: the ring lies one pixel inside its edge, two wide.
        QCOMPARE(pixel(151, 60), gold);
        QCOMPARE(pixel(152, 60), gold);
        QVERIFY(pixel(150, 60) != gold);
        QVERIFY(pixel(175, 60) != gold);
        QVERIFY(pixel(55, 35) != gold); // item 10 has it no more
    }

    void paintsBackgroundActiveHoverAndCaptions()
    {
        TestWindow window(*m_resources, m_language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(200, 100));
        // Hovering (80,80) lights item 20 only. (85,85) then shows green, (15,50) in item 10 stays
        // blue, (120,20) in active item 50 is red, and (120,70) lies in the unfilled item alone,
        // so it shows the background.
        window.hitTest(QPoint(80, 80));

        QImage image = window.grab().toImage();
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);        // key colour is cut out
        QCOMPARE(QColor(image.pixel(120, 70)), kBlue); // the unfilled active item is not drawn
        QCOMPARE(QColor(image.pixel(120, 20)), kRed);  // active item from the active image
        QCOMPARE(QColor(image.pixel(85, 85)), kGreen); // hovered item from the hover image
        QCOMPARE(QColor(image.pixel(15, 50)), kBlue);  // item 10 is not under the pointer
        const QRect label(10, 10, 50, 20);
        QVERIFY(countPixelsNot(image, label, kBlue) > 0);                                  // caption drawn
        // At least one white pixel means the caption kept its own colour while item 10 was unlit.
        QVERIFY(countPixelsNot(image, label, Qt::white) < label.width() * label.height()); // in its own colour

        // Over its lit button the caption turns dark.
        window.hitTest(QPoint(20, 20));
        image = window.grab().toImage();
        // With item 10 lit, no pixel of the label is white, and some pixel differs from the green
        // face, so the caption was drawn in a dark colour.
        QCOMPARE(countPixelsNot(image, label, Qt::white), label.width() * label.height());
        QVERIFY(countPixelsNot(image, label, kGreen) > 0);
        // Unlights item 10 again so that the label sits on the blue background for the checks that
        // follow.
        window.hitTest(QPoint(80, 80));

        // A caption wider than its label is drawn smaller, then cut, but never past the label.
        CSkinItem& caption = *window.findItem(30);
        caption.caption.en = u"WWWWWWWWWWWWWWWW";
        image = window.grab().toImage();
        QVERIFY(countPixelsNot(image, label, kBlue) > 0);
        // The strip from x 60 to 99 right of the label stays blue, and the part of item 50 inside
        // the label's rows stays red, so nothing is drawn past the label.
        QCOMPARE(countPixelsNot(image, QRect(60, 10, 40, 20), kBlue), 0);
        QCOMPARE(countPixelsNot(image, QRect(100, 12, 20, 14), kRed), 0);
        // Restores the caption so the visibility check below starts from the normal text.
        caption.caption.en = u"WWW";

        caption.visible = false;
        image = window.grab().toImage();
        QCOMPARE(countPixelsNot(image, label, kBlue), 0);

        // Leaving the window unlights everything.
        QEvent leave(QEvent::Leave);
        // A Leave event clears every hover, so (85,85) falls back to the background.
        QCoreApplication::sendEvent(&window, &leave);
        QCOMPARE(hoveredIds(window), std::vector<int>{});
        QCOMPARE(QColor(window.grab().toImage().pixel(85, 85)), kBlue);
    }

    void textFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Chinese") << QStringLiteral("zh-CN") << QStringLiteral("导出配置");
        QTest::newRow("English") << QStringLiteral("en-US") << QStringLiteral("Export");
    }

    void textFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // textIn chooses the Chinese or English member of the pair according to the tag it is
        // given.
        QCOMPARE(skin::textIn({u"导出配置", u"Export"}, language.toStdString()), expected);
        // A window reads the tag it was given at every lookup.
        std::string tag = "en-US";
        TestWindow window(*m_resources, tag);
        // Changing the tag after the window was built must change the text it returns, so the
        // window holds the string by reference.
        tag = language.toStdString();
        QCOMPARE(window.text({u"导出配置", u"Export"}), expected);
    }

    void bitmapFormatRoundTripsAndRefusesDamage_data()
    {
        // Patches land at byte 0 (magic), 4 (width) and 8 (height). Pixel data is 3 rows of 24
        // bytes, 72 in all. With a width of 9, rows are 27 bytes padded to 28, and 84 bytes do not
        // fit in 72.
        QTest::addColumn<int>("cut");            // bytes taken off the end
        QTest::addColumn<int>("patchOffset");    // -1: none
        QTest::addColumn<quint32>("patchValue"); // 32-bit value written there
        QTest::addColumn<bool>("valid");
        // A 7 x 3 picture: rows of 21 bytes padded to 24.
        QTest::newRow("intact") << 0 << -1 << 0u << true;
        QTest::newRow("last row's padding missing") << 3 << -1 << 0u << false;
        QTest::newRow("header only") << 3 * 24 << -1 << 0u << false;
        QTest::newRow("header cut") << 3 * 24 + 1 << -1 << 0u << false;
        QTest::newRow("magic of another layout") << 0 << 0 << 0x314B534Fu << false;
        QTest::newRow("zero width") << 0 << 4 << 0u << false;
        QTest::newRow("huge height") << 0 << 8 << 0x80000000u << false;
        QTest::newRow("width the length does not hold") << 0 << 4 << 9u << false;
    }

    void bitmapFormatRoundTripsAndRefusesDamage()
    {
        QFETCH(int, cut);
        QFETCH(int, patchOffset);
        QFETCH(quint32, patchValue);
        QFETCH(bool, valid);
        QImage original(7, 3, QImage::Format_RGB32);
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                original.setPixel(x, y, qRgb(x * 30, y * 80, 200 - x * 10));
            }
        }
        QByteArray data = skin::encodeBitmap(original);
        data.chop(cut);
        if (patchOffset >= 0) {
            // Writes patchValue in the host's byte order.
            std::memcpy(data.data() + patchOffset, &patchValue, sizeof patchValue);
        }
        const QImage decoded = skin::decodeBitmap(data);
        QCOMPARE(!decoded.isNull(), valid);
        if (valid) {
            // The decoder's format may differ from RGB32, so the two pictures are compared in one
            // format.
            QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), original);
        }
    }

    void bitmapKeepsTheResourceFileUntilItIsGone()
    {
        CSkinResources resources;
        QVERIFY2(resources.loadResourceFileBesideProgram(), "OrvoRES.rcc is not beside the test program");
        QVERIFY(resources.loadBitmaps() > 0);
        const QString path = CSkinResources::bitmapPath(skin::mainwindow::kLayout.bitmaps.background);
        QImage background = resources.bitmap(skin::mainwindow::kLayout.bitmaps.background);
        QVERIFY(!background.isNull());
        // A deep copy, so the comparison after release does not rest on the same pixel memory.
        const QImage copy = background.copy();
        resources.release();
        // Still mapped: a window may paint with it after the resources were released.
        QVERIFY(QFile::exists(path));
        QCOMPARE(background, copy);
        // Dropping the last image made from the file removes the file.
        background = QImage();
        QVERIFY(!QFile::exists(path));
    }

    // A window paints its pictures band by band as they are unpacked: the bands make up the whole picture, for the
    // packed bitmaps of the file and for one put in place, and a missing one has none.
    void rowsBandByBandAreTheWholePicture()
    {
        // A 7 x 5 picture cut into bands of 3 gives bands of 3 and 2 rows. The odd bottom-right
        // pixel shows if the last, shorter band is lost.
        CSkinResources resources;
        QVERIFY(resources.loadResourceFileBesideProgram());
        QVERIFY(resources.loadBitmaps() > 0);
        QImage placed(7, 5, QImage::Format_RGB32);
        placed.fill(QColor(10, 20, 30));
        placed.setPixel(6, 4, qRgb(200, 100, 0));
        resources.setBitmap(999, placed);
        for (int id : {skin::mainwindow::kLayout.bitmaps.active, 999}) {
            const QImage whole = id == 999 ? placed : skin::decodeBitmap(CSkinResources::bitmapBytes(id));
            CBitmapRows rows = resources.rows(id);
            QVERIFY(rows.isValid());
            QCOMPARE(rows.pixelSize(), whole.size());
            QImage joined(whole.size(), QImage::Format_RGB32);
            QPainter painter(&joined);
            int next = 0;
            for (QImage band = rows.next(3); !band.isNull(); band = rows.next(3)) {
                // Each band starts where the previous one ended, so the bands tile the picture
                // with no gap or overlap.
                QCOMPARE(rows.top(), next);
                painter.drawImage(0, rows.top(), band);
                next += band.height();
            }
            painter.end();
            QCOMPARE(next, whole.height());
            QCOMPARE(joined, whole.convertToFormat(QImage::Format_RGB32));
        }
        // An id never loaded or set yields invalid rows.
        QVERIFY(!resources.rows(12345).isValid());
        // The font database is loaded on a thread of its own; releasing waits for it.
        resources.prefetchFonts(QStringLiteral("Export 导出配置"), {13, 20});
        resources.release();
        // After release, even a loaded id yields invalid rows.
        QVERIFY(!resources.rows(skin::mainwindow::kLayout.bitmaps.active).isValid());
    }

    void windowWithoutResourceFilePaintsOnTheBrush()
    {
        CSkinResources resources;
        // With no file, no bitmaps load, but fonts still answer. Indices -1 and FontCount fall
        // back to font(0), and font(20) keeps the requested pixel size.
        QVERIFY(!resources.loadResourceFile(QStringLiteral("/nonexistent/OrvoRES.rcc")));
        QCOMPARE(resources.loadBitmaps(), 0);
        QCOMPARE(resources.font(20).pixelSize(), 20);
        QCOMPARE(resources.font(-1), resources.font(0));
        QCOMPARE(resources.font(CSkinResources::FontCount), resources.font(0));

        std::string language = "zh-CN";
        TestWindow window(resources, language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grab().toImage();
        // With no background bitmap, the face is filled with a plain grey, and the label still
        // draws its Chinese caption for the zh-CN tag.
        QCOMPARE(QColor(image.pixel(120, 70)), QColor(52, 52, 52));
        QVERIFY(countPixelsNot(image, QRect(10, 10, 50, 20), QColor(52, 52, 52)) > 0); // Chinese caption
    }
};

// Builds the Qt application that the window tests need and runs every private slot, once per data
// row.
QTEST_MAIN(SkinnedDialogTest)
#include "SkinnedDialogTest.moc"
