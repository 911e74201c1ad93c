// Checks the generated OrvoRES.rcc beside the test program against the descriptors the windows copy from.

#include "SkinBitmapFormat.h"
#include "SkinResources.h"
#include "layout/Windows.h"

#include <QResource>
#include <QtTest>

namespace {

QColor keyColour(skin::SkinRgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

QRect toQRect(const skin::SkinRect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

bool containsColour(const QImage& image, QRect area, QColor colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (QColor(image.pixel(x, y)) == colour) {
                return true;
            }
        }
    }
    return false;
}

// The key colour's pixels: the window's outline.
QImage outlineOf(const QImage& image, QColor key)
{
    QImage outline(image.size(), QImage::Format_Mono);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            outline.setPixel(x, y, QColor(image.pixel(x, y)) == key ? 1 : 0);
        }
    }
    return outline;
}

// Whether an item is on a page of a window of pages: the key dialog's items of id 100 or more belong to page
// id / 100, the others to every page. Every item is on a window without pages.
bool onPage(const skin::WindowLayout& layout, int id, int page)
{
    const int itemPage = skin::keydialog::pageOf(id);
    return layout.pages.empty() || itemPage == 0 || itemPage == page;
}

double meanLightness(const QImage& image, QRect area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += qGray(image.pixel(x, y));
        }
    }
    return sum / (area.width() * area.height());
}

} // namespace

class ArtworkTest : public QObject
{
    Q_OBJECT
private:
    CSkinResources* m_resources = nullptr;

private slots:
    void initTestCase()
    {
        m_resources = new CSkinResources;
        QVERIFY2(m_resources->loadResourceFileBesideProgram(), "OrvoRES.rcc is not beside the test program");
        QCOMPARE(m_resources->loadBitmaps(), 33);
    }
    void cleanupTestCase() { delete m_resources; }

    // Every bitmap has its twin for screens scaled up: the same picture at twice the density.
    void everyBitmapHasItsDenseTwin()
    {
        // On this unscaled screen the program leaves the twins' file alone: it is mapped here by hand.
        const QString denseFile = CSkinResources::denseFileOf(QCoreApplication::applicationDirPath() + "/OrvoRES.rcc");
        QVERIFY(!QFile::exists(CSkinResources::bitmapPath(skin::kSkinBitmapIds[0], skin::kDensePixelRatio)));
        QVERIFY(QResource::registerResource(denseFile));
        for (int id : skin::kSkinBitmapIds) {
            const QImage plain = m_resources->bitmap(id);
            const QImage dense = skin::decodeBitmap(CSkinResources::bitmapBytes(id, skin::kDensePixelRatio));
            const QString where = QString::number(id);
            QVERIFY2(!dense.isNull(), qPrintable(where));
            QCOMPARE(dense.size(), plain.size() * skin::kDensePixelRatio);
            // The corners: the key colour of a window, the skin's ground of a control.
            QCOMPARE(QColor(dense.pixel(0, 0)), QColor(plain.pixel(0, 0)));
            QCOMPARE(QColor(dense.pixel(dense.width() - 1, dense.height() - 1)),
                     QColor(plain.pixel(plain.width() - 1, plain.height() - 1)));
        }
        QVERIFY(QResource::unregisterResource(denseFile));
    }

    void picturesMatchTheLayout_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("page");
        for (std::size_t i = 0; i < std::size(skin::kWindows); ++i) {
            const std::span<const skin::WindowBitmaps> pages = skin::picturesOf(*skin::kWindows[i]);
            for (std::size_t page = 0; page < pages.size(); ++page) {
                QTest::addRow("background %d", pages[page].background) << int(i) << int(page + 1);
            }
        }
    }

    void picturesMatchTheLayout()
    {
        QFETCH(int, window);
        QFETCH(int, page);
        const skin::WindowLayout& layout = *skin::kWindows[window];
        const skin::WindowBitmaps& bitmaps = skin::picturesOf(layout)[page - 1];
        const QImage background = m_resources->bitmap(bitmaps.background);
        const QImage hover = m_resources->bitmap(bitmaps.hover);
        const QImage active = m_resources->bitmap(bitmaps.active);
        const QColor key = keyColour(layout.keyColour);
        std::vector<QRect> clickable;
        for (const auto& items : {layout.buttons, layout.places}) {
            for (const skin::ButtonSpec& item : items) {
                if (onPage(layout, item.id, page)) {
                    clickable.push_back(toQRect(item.rect));
                }
            }
        }
        // Every page has the outline of the window's first picture: the window keeps its shape between pages.
        const QImage outline = outlineOf(m_resources->bitmap(layout.bitmaps.background), key);
        for (const QImage* image : {&background, &hover, &active}) {
            QCOMPARE(image->size(), QSize(layout.width, layout.height));
            QCOMPARE(outlineOf(*image, key), outline);
            // Shaped by the key colour: the corners are cut out, the items' places are not.
            QCOMPARE(QColor(image->pixel(0, 0)), key);
            QCOMPARE(QColor(image->pixel(layout.width - 1, layout.height - 1)), key);
            for (const QRect& r : clickable) {
                QVERIFY2(!containsColour(*image, r, key),
                         qPrintable(QStringLiteral("key colour in %1,%2").arg(r.left()).arg(r.top())));
            }
            for (const skin::LabelSpec& label : layout.labels) {
                QVERIFY(!containsColour(*image, toQRect(label.rect), key));
            }
        }
        // Every clickable item lights up under the pointer.
        for (const QRect& r : clickable) {
            QVERIFY2(background.copy(r) != hover.copy(r),
                     qPrintable(QStringLiteral("no hover face at %1,%2").arg(r.left()).arg(r.top())));
        }
        // A label on a button is drawn light, and dark while its button is lit: the faces under it must let both
        // read. Active faces count only where items are ever active (the key dialog's).
        for (const skin::LabelSpec& label : layout.labels) {
            if (label.litBy == 0 || !onPage(layout, label.id, page)) {
                continue;
            }
            const QRect r = toQRect(label.rect);
            QVERIFY2(meanLightness(hover, r) > 150, qPrintable(QString::number(label.id)));
            QVERIFY2(meanLightness(background, r) < 100, qPrintable(QString::number(label.id)));
            QVERIFY2(layout.pages.empty() || meanLightness(active, r) < 100, qPrintable(QString::number(label.id)));
        }
    }

    void keyDialogShowsEveryStateOfEveryButton_data()
    {
        QTest::addColumn<int>("page");
        for (int page = 1; page <= 7; ++page) {
            QTest::addRow("page %d", page) << page;
        }
    }

    void keyDialogShowsEveryStateOfEveryButton()
    {
        QFETCH(int, page);
        using namespace skin::keydialog;
        const skin::WindowBitmaps& bitmaps = kPageBitmaps[page - 1];
        const QImage normal = m_resources->bitmap(bitmaps.background);
        const QImage hover = m_resources->bitmap(bitmaps.hover);
        const QImage selected = m_resources->bitmap(bitmaps.active);
        int items = 0;
        for (const auto& kind : {kLayout.buttons, kLayout.places}) {
            for (const skin::ButtonSpec& item : kind) {
                if (pageOf(item.id) != 0 && pageOf(item.id) != page) {
                    continue;
                }
                ++items;
                const QRect r = toQRect(item.rect);
                const QString where = QString::number(item.id);
                QVERIFY2(hover.copy(r) != selected.copy(r), qPrintable(where));
                // The page's own tab is selected in its normal picture already; every other item is not.
                const bool ownTab = item.id == kTabs[page - 1].button;
                QVERIFY2((normal.copy(r) == selected.copy(r)) == ownTab, qPrintable(where));
            }
        }
        // The twelve buttons of every page and the page's own.
        const int pageItems[] = {29, 34, 34, 30, 22, 43, 15};
        QCOMPARE(items, pageItems[page - 1]);
    }

    void activeKeysStandOut()
    {
        const skin::WindowLayout& layout = skin::mainwindow::kLayout;
        const QImage background = m_resources->bitmap(layout.bitmaps.background);
        const QImage active = m_resources->bitmap(layout.bitmaps.active);
        for (const skin::ButtonSpec& key : layout.places) {
            const QRect r = toQRect(key.rect);
            QVERIFY2(meanLightness(active, r) > meanLightness(background, r) + 5, qPrintable(QString::number(key.id)));
        }
    }

    void activeProgressPictureHoldsAFullBar()
    {
        const QImage background = m_resources->bitmap(skin::progress::kLayout.bitmaps.background);
        const QImage active = m_resources->bitmap(skin::progress::kLayout.bitmaps.active);
        const QRect bar = toQRect(skin::progress::kBar);
        // Lit along its whole length, so that any copied width reads as a bar.
        for (int x = bar.left() + 4; x < bar.right() - 4; x += 20) {
            const QRect slice(x, bar.top() + 4, 8, bar.height() - 8);
            QVERIFY(meanLightness(active, slice) > meanLightness(background, slice) + 60);
        }
    }

    void scrollBarSkinLightsItsPartsAndTilesWithoutSeams()
    {
        const QImage skin = m_resources->bitmap(skin::scrollbar::kBitmap);
        QCOMPARE(skin.size(), QSize(135, 45));
        auto cell = [&skin](int column, int row) { return skin.copy(column * 15, row * 15, 15, 15); };
        // Arrows and thumbs of both bars: lit and pressed faces differ from the normal one and from each other.
        for (int column : {0, 1, 2, 4, 5, 6}) {
            QVERIFY2(cell(column, 0) != cell(column, 1), qPrintable(QString::number(column)));
            QVERIFY2(cell(column, 0) != cell(column, 2), qPrintable(QString::number(column)));
            QVERIFY2(cell(column, 1) != cell(column, 2), qPrintable(QString::number(column)));
        }
        // What the bar tiles along its length is alike along it: the channel whole, the thumb between its 3-pixel
        // ends.
        for (int row = 0; row < 3; ++row) {
            const QImage channel = cell(3, row);
            const QImage thumb = cell(2, row);
            const QImage sideChannel = cell(7, row);
            const QImage sideThumb = cell(6, row);
            for (int along = 1; along < 15; ++along) {
                QCOMPARE(channel.copy(0, along, 15, 1), channel.copy(0, 0, 15, 1));
                QCOMPARE(sideChannel.copy(along, 0, 1, 15), sideChannel.copy(0, 0, 1, 15));
            }
            for (int along = 4; along < 12; ++along) {
                QCOMPARE(thumb.copy(0, along, 15, 1), thumb.copy(0, 3, 15, 1));
                QCOMPARE(sideThumb.copy(along, 0, 1, 15), sideThumb.copy(3, 0, 1, 15));
            }
        }
    }
};

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
