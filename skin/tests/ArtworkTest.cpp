// Checks the generated OrvoRES.rcc beside the test program against the descriptors the windows copy from.

#include "SkinResources.h"
#include "layout/Windows.h"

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
        QCOMPARE(m_resources->loadBitmaps(), 6);
    }
    void cleanupTestCase() { delete m_resources; }

    void picturesMatchTheLayout_data()
    {
        QTest::addColumn<int>("window");
        for (std::size_t i = 0; i < std::size(skin::kWindows); ++i) {
            QTest::addRow("background %d", skin::kWindows[i]->bitmaps.background) << int(i);
        }
    }

    void picturesMatchTheLayout()
    {
        QFETCH(int, window);
        const skin::WindowLayout& layout = *skin::kWindows[window];
        const QImage background = m_resources->bitmap(layout.bitmaps.background);
        const QImage hover = m_resources->bitmap(layout.bitmaps.hover);
        const QImage active = m_resources->bitmap(layout.bitmaps.active);
        const QColor key = keyColour(layout.keyColour);
        std::vector<QRect> clickable;
        for (const auto& items : {layout.buttons, layout.places}) {
            for (const skin::ButtonSpec& item : items) {
                clickable.push_back(toQRect(item.rect));
            }
        }
        for (const QImage* image : {&background, &hover, &active}) {
            QCOMPARE(image->size(), QSize(layout.width, layout.height));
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
};

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
