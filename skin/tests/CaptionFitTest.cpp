// Every caption of every window, in both languages, lies inside its place in the font it is drawn with.

#include "CaptionFit.h"
#include "SkinItem.h"
#include "SkinResources.h"
#include "SkinText.h"
#include "SkinnedDialog.h"
#include "layout/Windows.h"

#include <QFontMetrics>
#include <QtTest>

#include <vector>

namespace {

QRect toQRect(const skin::SkinRect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

// The key dialog's items of id 100 or more belong to page id / 100 only; two items on different pages never
// meet on the screen.
bool sharePage(const skin::WindowLayout& layout, int id, int otherId)
{
    const int page = skin::keydialog::pageOf(id);
    const int otherPage = skin::keydialog::pageOf(otherId);
    return layout.pages.empty() || page == 0 || otherPage == 0 || page == otherPage;
}

bool onPage(const skin::WindowLayout& layout, int areaPage, int id)
{
    const int page = skin::keydialog::pageOf(id);
    return layout.pages.empty() || areaPage == 0 || page == 0 || areaPage == page;
}

bool isEntry(int id)
{
    return std::any_of(std::begin(skin::keydialog::kEntries), std::end(skin::keydialog::kEntries),
                       [id](const skin::keydialog::EntrySpec& entry) { return entry.id == id; });
}

class MainFace : public CSkinnedDialog
{
public:
    MainFace(const CSkinResources& resources, const std::string& language)
        : CSkinnedDialog(resources, language, skin::mainwindow::kLayout)
    {}

protected:
    void onCommand(int) override {}
};

} // namespace

class CaptionFitTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCaptionFitsItsPlace_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("language");
        for (std::size_t w = 0; w < std::size(skin::kWindows); ++w) {
            for (const char* language : {"zh-CN", "en-US"}) {
                QTest::addRow("window %zu %s", w, language) << int(w) << QString::fromLatin1(language);
            }
        }
    }

    void everyCaptionFitsItsPlace()
    {
        QFETCH(int, window);
        QFETCH(QString, language);
        const skin::WindowLayout& layout = *skin::kWindows[window];
        // Where each caption is drawn, in the font it takes.
        std::vector<QRect> drawnRects;
        for (const skin::LabelSpec& label : layout.labels) {
            const CSkinItem item = CSkinItem::label(layout, label);
            const QString caption = skin::textIn(label.caption, language.toStdString());
            const QRect place = item.captionRect();
            const QString where = QStringLiteral("label %1 \"%2\"").arg(label.id).arg(caption);
            QVERIFY2(toQRect(label.rect).contains(place), qPrintable(where));
            const skin::FittedCaption fitted = skin::fitCaption(m_resources, caption, place.size(), label.fontIndex);
            // The system's own captions are never cut, but for names of the key dialog's entries too long for their
            // places at any readable size: the dialog shows those whole in a tooltip.
            if (fitted.text != caption) {
                QVERIFY2(&layout == &skin::keydialog::kLayout && isEntry(label.litBy), qPrintable(where));
                QCOMPARE(fitted.fontIndex, skin::kSmallestCaptionFont);
            }
            QVERIFY2(fitted.fontIndex <= label.fontIndex, qPrintable(where));
            const QRect drawn =
                QFontMetrics(m_resources.font(fitted.fontIndex))
                    .boundingRect(fitted.placeIn(place), skin::alignmentOf(label.textFormat), fitted.text);
            QVERIFY2(place.contains(drawn), qPrintable(where + QStringLiteral(" drawn at %1,%2 %3x%4 in font %5")
                                                                   .arg(drawn.x())
                                                                   .arg(drawn.y())
                                                                   .arg(drawn.width())
                                                                   .arg(drawn.height())
                                                                   .arg(fitted.fontIndex)));
            // What meets the eye: the line as laid out across, its ink down (a line box is taller than its glyphs).
            const QFontMetrics metrics(m_resources.font(fitted.fontIndex));
            const QRect ink =
                metrics.tightBoundingRect(fitted.text).translated(drawn.x(), drawn.y() + metrics.ascent());
            drawnRects.push_back(caption.isEmpty()
                                     ? QRect()
                                     : QRect(QPoint(drawn.left(), ink.top()), QPoint(drawn.right(), ink.bottom())));
        }

        // Each caption keeps kCaptionMargin from the window's edges, from every element but the button it lies on,
        // from the controls and from the panels it lies beside, and inside the panels it lies on.
        constexpr int m = skin::kCaptionMargin;
        QStringList tooClose; // every caption too close to something, to mend them all at once
        auto expect = [&tooClose](bool kept, const QString& what) {
            if (!kept) {
                tooClose << what;
            }
        };
        const QRect windowRect(0, 0, layout.width, layout.height);
        for (std::size_t i = 0; i < layout.labels.size(); ++i) {
            const skin::LabelSpec& label = layout.labels[i];
            const QRect drawn = drawnRects[i];
            if (drawn.isNull()) {
                continue;
            }
            const QRect room = drawn.adjusted(-m, -m, m, m);
            const QString where = QStringLiteral("label %1 \"%2\" at %3,%4 %5x%6")
                                      .arg(label.id)
                                      .arg(skin::textIn(label.caption, language.toStdString()))
                                      .arg(drawn.x())
                                      .arg(drawn.y())
                                      .arg(drawn.width())
                                      .arg(drawn.height());
            expect(windowRect.adjusted(m, m, -m, -m).contains(drawn), (where));
            for (const auto& elements : {layout.buttons, layout.places}) {
                for (const skin::ButtonSpec& button : elements) {
                    const bool liesOn =
                        button.id == label.litBy || toQRect(button.rect).contains(toQRect(label.rect).center());
                    if (!liesOn && sharePage(layout, button.id, label.id)) {
                        expect(!toQRect(button.rect).intersects(room), (where + " near " + QString::number(button.id)));
                    }
                }
            }
            // Labels of one rectangle take turns (Record, Stop Rec).
            for (std::size_t j = 0; j < layout.labels.size(); ++j) {
                const skin::LabelSpec& other = layout.labels[j];
                if (j != i && other.rect != label.rect && sharePage(layout, other.id, label.id)) {
                    expect(!drawnRects[j].intersects(room), (where + " near label " + QString::number(other.id)));
                }
            }
            for (const skin::AreaSpec& control : layout.controls) {
                if (onPage(layout, control.page, label.id)) {
                    expect(!toQRect(control.rect).intersects(room),
                           (where +
                            QStringLiteral(" near control at %1,%2").arg(control.rect.left).arg(control.rect.top)));
                }
            }
            for (const skin::AreaSpec& panel : layout.panels) {
                const QRect area = toQRect(panel.rect);
                if (!onPage(layout, panel.page, label.id) || !area.intersects(room)) {
                    continue;
                }
                expect(area.adjusted(m, m, -m, -m).contains(drawn),
                       (where + QStringLiteral(" at the edge of the panel at %1,%2 %3x%4")
                                    .arg(area.x())
                                    .arg(area.y())
                                    .arg(area.width())
                                    .arg(area.height())));
            }
        }
        for (const QString& what : tooClose) {
            qWarning("%s", qPrintable(what));
        }
        QVERIFY2(tooClose.isEmpty(), "captions too close to their neighbours (above)");
    }

    // The captions the main window used to spill: each keeps to its button, in a smaller font where needed.
    void mainWindowCaptionsKeepToTheirButtons_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("smaller");
        using namespace skin::mainwindow;
        QTest::addRow("LayerSwitch") << LayerSwitchLabel << QRect(QPoint(415, 88), QPoint(521, 111)) << true;
        QTest::addRow("FirstLayer") << FirstLayerLabel << QRect(QPoint(322, 75), QPoint(398, 96)) << true;
        QTest::addRow("FnLayer") << FnLayerLabel << QRect(QPoint(322, 100), QPoint(398, 121)) << true;
        QTest::addRow("Export") << ExportLabel << QRect(QPoint(33, 615), QPoint(151, 644)) << false;
    }

    void mainWindowCaptionsKeepToTheirButtons()
    {
        QFETCH(int, id);
        QFETCH(QRect, place);
        QFETCH(bool, smaller);
        const skin::WindowLayout& layout = skin::mainwindow::kLayout;
        const auto label = std::find_if(layout.labels.begin(), layout.labels.end(),
                                        [id](const skin::LabelSpec& l) { return l.id == id; });
        const CSkinItem item = CSkinItem::label(layout, *label);
        QCOMPARE(item.captionRect(), place);
        const QString english = skin::textIn(label->caption, "en-US");
        QCOMPARE(skin::fitCaption(m_resources, english, place.size(), label->fontIndex).fontIndex < label->fontIndex,
                 smaller);
    }

    // The layer labels stand in a column beside the layer button and take one font, the one the longer fits.
    void layerLabelsShareOneFont_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("English") << QStringLiteral("en-US") << true;
        QTest::newRow("Chinese") << QStringLiteral("zh-CN") << false;
    }

    void layerLabelsShareOneFont()
    {
        QFETCH(QString, language);
        QFETCH(bool, smaller);
        using namespace skin::mainwindow;
        const std::string tag = language.toStdString();
        MainFace window(m_resources, tag);
        const CSkinItem& first = *window.findItem(FirstLayerLabel);
        const CSkinItem& fn = *window.findItem(FnLayerLabel);
        const int font = window.captionFontIndex(first);
        QCOMPARE(window.captionFontIndex(fn), font);
        QVERIFY(skin::fitsIn(m_resources.font(font), window.text(first.caption), first.captionRect().size()));
        // English "FirstLayer" needs a smaller font than "FnLayer" alone would take.
        QCOMPARE(
            font < skin::fittingFontIndex(m_resources, window.text(fn.caption), fn.captionRect().size(), fn.fontIndex),
            smaller);
    }

    // The information box's two lines, descenders included, in the largest font they fit; a line too long even
    // for the smallest font is cut rather than spilled.
    void informationLinesFitTheBox()
    {
        const QSize box(skin::mainwindow::kInfoBox.width(), skin::mainwindow::kInfoBox.height());
        const QString lines = QStringLiteral("First Layer: ESC\nFn Layer: Backlight 100%");
        const skin::FittedCaption fitted = skin::fitCaption(m_resources, lines, box, skin::mainwindow::kInfoFont);
        QVERIFY(fitted.fontIndex < skin::mainwindow::kInfoFont);
        QCOMPARE(fitted.text, lines);
        const QFontMetrics metrics(m_resources.font(fitted.fontIndex));
        QVERIFY(metrics.lineSpacing() + metrics.height() <= box.height());

        const QString tooLong = QStringLiteral("First Layer: ") + QString(80, QLatin1Char('W')) + "\nFn Layer: g";
        const skin::FittedCaption cut = skin::fitCaption(m_resources, tooLong, box, skin::mainwindow::kInfoFont);
        QCOMPARE(cut.fontIndex, skin::kSmallestCaptionFont);
        QVERIFY(cut.text.section(QLatin1Char('\n'), 0, 0).endsWith(QChar(0x2026)));
        QCOMPARE(cut.text.section(QLatin1Char('\n'), 1), QStringLiteral("Fn Layer: g"));
        QVERIFY(skin::fitsIn(m_resources.font(cut.fontIndex), cut.text, box));
    }

private:
    CSkinResources m_resources;
};

QTEST_MAIN(CaptionFitTest)
#include "CaptionFitTest.moc"
