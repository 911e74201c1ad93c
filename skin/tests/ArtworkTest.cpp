// Checks the generated OrvoRES.rcc beside the test program against the layout tables the windows copy from.

#include "SkinLayout.h"
#include "SkinResources.h"

#include <KeyboardLayout.h>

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

struct Window
{
    int background;
    int hover;
    int active;
    QSize size;
    QColor key;
    std::vector<QRect> clickable;
    std::vector<QRect> labels;
};

Window mainWindow()
{
    Window w{101, 102, 103, {skin::kMainWidth, skin::kMainHeight}, keyColour(skin::kMainKeyColour), {}, {}};
    for (const auto& button : skin::kMainButtons) {
        w.clickable.push_back(toQRect(button.rect));
    }
    for (const KeyLayout& key : KEYBOARD_LAYOUT) {
        if (key.inPicture()) {
            w.clickable.push_back(
                QRect(key.rect.left, key.rect.top, key.rect.right - key.rect.left, key.rect.bottom - key.rect.top));
        }
    }
    for (const auto& label : skin::kMainLabels) {
        w.labels.push_back(toQRect(label.rect));
    }
    return w;
}

Window progressDialog()
{
    Window w{139, 140, 141, {skin::kProgressWidth, skin::kProgressHeight}, keyColour(skin::kProgressKeyColour), {}, {}};
    for (const auto& button : skin::kProgressButtons) {
        w.clickable.push_back(toQRect(button.rect));
    }
    for (const auto& label : skin::kProgressLabels) {
        w.labels.push_back(toQRect(label.rect));
    }
    return w;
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
        QTest::addColumn<int>("which");
        QTest::newRow("main window") << 0;
        QTest::newRow("progress dialog") << 1;
    }

    void picturesMatchTheLayout()
    {
        QFETCH(int, which);
        const Window w = which == 0 ? mainWindow() : progressDialog();
        const QImage background = m_resources->bitmap(w.background);
        const QImage hover = m_resources->bitmap(w.hover);
        const QImage active = m_resources->bitmap(w.active);
        for (const QImage* image : {&background, &hover, &active}) {
            QCOMPARE(image->size(), w.size);
            // Shaped by the key colour: the corners are cut out, the items' places are not.
            QCOMPARE(QColor(image->pixel(0, 0)), w.key);
            QCOMPARE(QColor(image->pixel(w.size.width() - 1, w.size.height() - 1)), w.key);
            for (const QRect& r : w.clickable) {
                QVERIFY2(!containsColour(*image, r, w.key),
                         qPrintable(QStringLiteral("key colour in %1,%2").arg(r.left()).arg(r.top())));
            }
            for (const QRect& r : w.labels) {
                QVERIFY(!containsColour(*image, r, w.key));
            }
        }
        // Every clickable item lights up under the pointer.
        for (const QRect& r : w.clickable) {
            QVERIFY2(background.copy(r) != hover.copy(r),
                     qPrintable(QStringLiteral("no hover face at %1,%2").arg(r.left()).arg(r.top())));
        }
    }

    void activeKeysStandOut()
    {
        const QImage background = m_resources->bitmap(skin::bitmap::MainBackground);
        const QImage active = m_resources->bitmap(skin::bitmap::MainActive);
        for (const KeyLayout& key : KEYBOARD_LAYOUT) {
            if (!key.inPicture()) {
                continue;
            }
            const QRect r(key.rect.left, key.rect.top, key.rect.right - key.rect.left, key.rect.bottom - key.rect.top);
            QVERIFY2(meanLightness(active, r) > meanLightness(background, r) + 5,
                     qPrintable(QString::number(key.keyNumber)));
        }
    }

    void activeProgressPictureHoldsAFullBar()
    {
        const QImage background = m_resources->bitmap(skin::bitmap::ProgressBackground);
        const QImage active = m_resources->bitmap(skin::bitmap::ProgressActive);
        const QRect bar = toQRect(skin::kProgressBar);
        // Lit along its whole length, so that any copied width reads as a bar.
        for (int x = bar.left() + 4; x < bar.right() - 4; x += 20) {
            const QRect slice(x, bar.top() + 4, 8, bar.height() - 8);
            QVERIFY(meanLightness(active, slice) > meanLightness(background, slice) + 60);
        }
    }
};

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
