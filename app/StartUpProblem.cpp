#include "StartUpProblem.h"

#include "UdevRule.h"

#include <BilingualText.h>
#include <SkinText.h>

#include <QStringList>

namespace {

QString in(const BilingualText& text, const std::string& language)
{
    return toQString(textIn(text, language));
}

// The rule's lines without its comments.
QString udevRule()
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(ORVO_UDEV_RULE).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

constexpr BilingualText kTrySimulated{u"不连接键盘也可以试用：Orvo --simulate",
                                      u"To try the program without the keyboard: Orvo --simulate"};

} // namespace

QString startUpProblem(bool connected, const KeyboardOpening& opening, const std::string& language)
{
    const QString simulated = in(kTrySimulated, language);
    if (!connected) {
        QString details = in({u"未找到键盘（USB 0483:4060，接口 1）。请连接键盘后重新启动 Orvo。",
                              u"No keyboard was found (USB 0483:4060, interface 1). Connect it and start Orvo "
                              u"again."},
                             language);
        // A simulated keyboard whose file cannot be read says which file.
        if (opening.status == OpenStatus::Failed && !opening.problem.empty())
            details = QString::fromStdString(opening.problem);
        return QStringLiteral("Keyboard is disconnected!\n%1\n%2").arg(details, simulated);
    }
    switch (opening.status) {
    case OpenStatus::PermissionDenied:
        return in({u"键盘已连接（%1），但当前用户无权打开它。\n"
                   u"请把下面的 udev 规则保存为 /etc/udev/rules.d/70-orvo.rules（Orvo 软件包会自动安装它）：\n\n%2\n\n"
                   u"然后运行 sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw，"
                   u"再重新插入键盘。\n%3",
                   u"The keyboard is attached (%1), but this user may not open it.\n"
                   u"Save this udev rule as /etc/udev/rules.d/70-orvo.rules (the Orvo package installs it for "
                   u"you):\n\n%2\n\n"
                   u"then run 'sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw' and "
                   u"plug the keyboard in again.\n%3"},
                  language)
            .arg(QString::fromStdString(opening.node), udevRule(), simulated);
    case OpenStatus::Busy:
        return QStringLiteral("Software has be opened!\n") +
               in({u"另一个程序（另一个 Orvo 或 orvoctl）正在使用键盘。请先关闭它，再启动 Orvo。",
                   u"Another program (another Orvo, or orvoctl) is using the keyboard. Close it, then start Orvo "
                   u"again."},
                  language);
    default:
        return in({u"键盘没有应答。请重新插入键盘，再启动 Orvo。\n%1",
                   u"The keyboard does not answer. Plug it in again, then start Orvo again.\n%1"},
                  language)
            .arg(simulated);
    }
}
