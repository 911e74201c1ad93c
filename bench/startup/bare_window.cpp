// The peer of the program's start-up measurement: the least a Qt Widgets program does to show a window of the
// main window's size. Prints the same marker as Orvo with ORVO_TRACE_STARTUP=1 once its first paint is done.
// With "--text" it also draws one line of text, which makes Qt load its font database, as any window that
// shows words must.

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget
{
public:
    explicit BareWindow(bool withText) : withText(withText) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(52, 52, 52));
        if (withText) {
            painter.setPen(QColor(200, 200, 200));
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Export 导出配置"));
        }
        if (!reported) {
            reported = true;
            std::fputs("orvo: first paint\n", stdout);
            std::fflush(stdout);
        }
    }

private:
    bool withText;
    bool reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window(QApplication::arguments().contains(QStringLiteral("--text")));
    window.resize(1080, 690);
    window.show();
    return QApplication::exec();
}
