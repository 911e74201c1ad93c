// Key caps as the main window and the keymap picture paint them: the text takes the largest font it fits in, then an
// ellipsis, and nothing is ever painted outside the key's place.

#include "CaptionFit.h"
#include "KeycapPainter.h"
#include "SkinItem.h"
#include "SkinResources.h"
#include "layout/MainLayout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

namespace {

// Checks how key caps fit and paint their captions. The first test asks fitKeycapText for a font
// and text for the caption area of one key. It then checks that the result fits that font, that a
// cut caption ends in an ellipsis at the smallest font, and whether the preferred font was kept.
// The second test paints a cap onto a transparent canvas with a margin around the key, in device
// pixels. It fails on any painted pixel that lies outside the key's place, and also when nothing
// at all is painted. placeOf finds a key's rectangle in the main layout for both tests.
QRect placeOf(int key)
{
    // A linear search that matches the layout's item id for the key number, so a key with no entry
    // never reaches a rectangle.
    for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
        if (place.id == skin::mainwindow::keyItem(key))
            return qrectOf(place.rect);
    }
    // qFatal ends the whole test program, not just the current row, so every key number used in a
    // row must be present in kKeyPlaces.
    qFatal("key %d has no place", key);
}

// Shared by both tests: with a mark it must overflow key 2 even at the smallest font, yet fit key
// 75 whole at the preferred font.
const QString kLongName = QStringLiteral("Copy the whole line and paste it twice below");

} // namespace

class KeycapPaintTest : public QObject
{
    Q_OBJECT
private slots:
    void textTakesTheLargestFontThatFitsThenAnEllipsis_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        // Passed as an int and converted to KeycapMark, because the mark changes the text area the
        // caption gets.
        QTest::addColumn<int>("mark");
        // An empty value means the row expects a cut caption that ends in an ellipsis, not an
        // exact string.
        QTest::addColumn<QString>("shown");
        // True when the fitter must keep kKeycapFont. A row where a smaller font or a cut is
        // expected gives false.
        QTest::addColumn<bool>("preferredFont");
        QTest::newRow("short name") << 2 << QStringLiteral("Mute") << 0 << QStringLiteral("Mute") << true;
        QTest::newRow("Chinese mode name") << 2 << QStringLiteral("宏定义") << 1 << QStringLiteral("宏定义") << true;
        // Two lines in a larger font than one line would take.
        QTest::newRow("two words") << 2 << QStringLiteral("Media Select") << 0 << QStringLiteral("Media\nSelect")
                                   << false;
        QTest::newRow("long macro name") << 2 << kLongName << 1 << QString() << false;
        QTest::newRow("long name, wide key") << 75 << kLongName << 1 << kLongName << true;
        // Cut before it is measured, whatever key it is on.
        QTest::newRow("a million characters") << 2 << QString(1000000, QLatin1Char('W')) << 1 << QString() << false;
        QTest::newRow("a million characters, wide key")
            << 75 << QString(1000000, QLatin1Char('i')) << 1 << QString() << false;
    }

    void textTakesTheLargestFontThatFitsThenAnEllipsis()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, mark);
        QFETCH(QString, shown);
        QFETCH(bool, preferredFont);
        const CSkinResources resources;
        // The same key gives a different area for each mark, so the mark column decides how much
        // room the fitter has.
        const QRect area = skin::keycapTextArea(placeOf(key), KeycapMark(mark));
        const skin::FittedCaption fitted = skin::fitKeycapText(resources, text, area.size());
        // Checked on every row: whatever text and font come back must measure within the area.
        QVERIFY(skin::fitsIn(resources.font(fitted.fontIndex), fitted.text, area.size()));
        if (shown.isEmpty()) {
            // U+2026 is the single ellipsis character. A cut only happens after the fitter has
            // gone down to kSmallestCaptionFont, as the next check requires.
            QVERIFY2(fitted.text.endsWith(QChar(0x2026)), qPrintable(fitted.text));
            QCOMPARE(fitted.fontIndex, skin::kSmallestCaptionFont);
        } else {
            QCOMPARE(fitted.text, shown);
        }
        // Compared both ways, so a row that expects a smaller font also fails if the preferred
        // font is returned.
        QCOMPARE(fitted.fontIndex == skin::kKeycapFont, preferredFont);
        // Guards against an area that is empty or moved off the key.
        QVERIFY(area.contains(placeOf(key).center()));
    }

    void nothingIsPaintedOutsideTheKey_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeCap");
        QTest::newRow("long macro name, over the skin")
            << int(KeycapLook::Reassigned) << int(KeycapMark::Macro) << kLongName << false;
        QTest::newRow("emulation, whole cap") << int(KeycapLook::Reassigned) << int(KeycapMark::Emulation)
                                              << QStringLiteral("WWWWWWWWWWWWWWWWWWWW") << true;
        QTest::newRow("unused, over the skin") << int(KeycapLook::Unused) << 0 << QStringLiteral("F1") << false;
        QTest::newRow("printed, whole cap") << int(KeycapLook::Printed) << 0 << QStringLiteral("Caps Lock") << true;
    }

    void nothingIsPaintedOutsideTheKey()
    {
        QFETCH(int, look);
        QFETCH(int, mark);
        QFETCH(QString, text);
        QFETCH(bool, wholeCap);
        const CSkinResources resources;
        // Rounded to a whole number, so each logical pixel maps to a ratio × ratio block of canvas
        // pixels.
        const int ratio = qRound(qApp->devicePixelRatio());
        // The check runs for two keys, 2 and 44, and each row must pass on both.
        for (int key : {2, 44}) {
            const QRect place = placeOf(key);
            // The key with room around it, at the screen's density.
            const QRect around = place.adjusted(-20, -20, 20, 20);
            QImage canvas(around.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(ratio);
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            // Moves key coordinates onto the canvas: the margin's top left becomes canvas origin.
            painter.translate(-around.topLeft());
            skin::paintKeycap(painter, resources, place, {KeycapLook(look), text.toStdU16String(), KeycapMark(mark)},
                              {wholeCap, true, QColor(255, 0, 0)});
            painter.end();
            int inside = 0;
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x) {
                    // Integer division maps a device pixel back to its logical pixel, for example
                    // with ratio 2, canvas x 41 becomes logical 20 from the margin's left.
                    const QPoint at = QPoint(x / ratio, y / ratio) + around.topLeft();
                    // Any alpha above zero counts, so faint anti-aliased edges outside the key
                    // also fail.
                    const bool painted = qAlpha(canvas.pixel(x, y)) != 0;
                    if (!place.contains(at))
                        QVERIFY2(
                            !painted,
                            qPrintable(
                                QStringLiteral("key %1: pixel at %2, %3 outside").arg(key).arg(at.x()).arg(at.y())));
                    inside += painted;
                }
            }
            // Without this, painting nothing at all would pass the outside check.
            QVERIFY(inside > 0);
        }
    }
};

int main(int argc, char** argv)
{
    // qApp->devicePixelRatio and font measuring both need a QGuiApplication to exist before the
    // test object runs.
    QGuiApplication application(argc, argv);
    KeycapPaintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KeycapPaintTest.moc"
