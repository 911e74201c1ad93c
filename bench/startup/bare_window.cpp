// The peer of the program's start-up measurement: the least a Qt Widgets program does to show a window of the
// main window's size. Prints the same marker as Orvo with ORVO_TRACE_STARTUP=1 once its first paint is done.

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(52, 52, 52));
        if (!reported) {
            reported = true;
            std::fputs("orvo: first paint\n", stdout);
            std::fflush(stdout);
        }
    }

private:
    bool reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    window.resize(1080, 690);
    window.show();
    return QApplication::exec();
}
