// The skin on screens scaled up: run at several QT_SCALE_FACTOR values (see CMakeLists.txt). Above 1 the windows
// paint from the generated pictures of twice the density, pixel for pixel where the scale is whole, never from
// the plain ones scaled up; the window keeps its size and layout in window coordinates.

#include "SkinResources.h"
#include "SkinnedDialog.h"
#include "layout/MainLayout.h"

#include <QGuiApplication>
#include <QtTest>

namespace {

class MainFace : public CSkinnedDialog
{
public:
    MainFace(const CSkinResources& resources, const std::string& language)
        : CSkinnedDialog(resources, language, skin::mainwindow::kLayout)
    {
        applySkin();
    }

protected:
    void onCommand(int) override {}
};

} // namespace

class DensePicturesTest : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowPaintsFromThePicturesOfItsScreensDensity()
    {
        const qreal screenRatio = qGuiApp->devicePixelRatio();
        const int expectedRatio = screenRatio > 1.0 ? 2 : 1;
        CSkinResources resources;
        QVERIFY(resources.loadResourceFileBesideProgram());
        QVERIFY(resources.loadBitmaps() > 0);
        QCOMPARE(resources.pixelRatio(), expectedRatio);
        const skin::WindowLayout& layout = skin::mainwindow::kLayout;
        const QImage background = resources.bitmap(layout.bitmaps.background);
        QCOMPARE(background.devicePixelRatio(), qreal(expectedRatio));
        QCOMPARE(background.size(), QSize(layout.width, layout.height) * expectedRatio);

        const std::string language = "en-US";
        MainFace window(resources, language);
        QCOMPARE(window.size(), QSize(layout.width, layout.height));
        const QPixmap shot = window.grab();
        QCOMPARE(shot.devicePixelRatio(), screenRatio);
        if (screenRatio != expectedRatio) {
            return; // a fractional scale resamples whatever it paints
        }
        // The keyboard's well, below the captions: the picture's own pixels, none resampled.
        const QRect well(QPoint(60, 150), QPoint(1020, 540));
        const QRect pixels(well.topLeft() * expectedRatio, well.size() * expectedRatio);
        QCOMPARE(shot.toImage().copy(pixels).convertToFormat(QImage::Format_RGB32),
                 background.copy(pixels).convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(DensePicturesTest)
#include "DensePicturesTest.moc"
