/*
 * Composes the bilingual messages shown when the program cannot start or when the simulated
 * keyboard's state file is unusable. Each text is a pair chosen by the run's language through
 * in(), and its placeholders are filled with QString::arg. startUpProblem decides in a fixed
 * order: a keyboard that is not connected, then the opening status (permission or busy), then the
 * fault of the version query, and the first match wins. simStateProblemMessage gives each kind of
 * state-file problem its sentence, with the path and the system's reason where it has them.
 */
#include "StartUpProblem.h"

#include "UdevRule.h"

#include <BilingualText.h>
#include <ExchangeRunner.h>
#include <SimStateProblem.h>
#include <SkinText.h>

#include <QStringList>

namespace {

// Picks the pair's text for the language with textIn and converts it to QString.
QString in(const BilingualText& text, const std::string& language)
{
    return toQString(textIn(text, language));
}

// The rule's lines without its comments.
QString udevRule()
{
    // The rule text is embedded as ORVO_UDEV_RULE and read as UTF-8.
    QStringList lines;
    // SkipEmptyParts also drops blank lines between rules, so the result has no empty lines.
    for (const QString& line : QString::fromUtf8(ORVO_UDEV_RULE).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only lines with '#' in the first column are dropped; an indented comment line stays.
        if (!line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    // Joined without a trailing line end; the permission message puts blank lines around it
    // itself.
    return lines.join(QLatin1Char('\n'));
}

// Two sentences in language: Chinese runs them together, English puts a space between.
QString sentences(const BilingualText& first, const BilingualText& second, const std::string& language)
{
    // Only an exact match of LANGUAGE_CHINESE runs the sentences together; any other language
    // value gets the space.
    return in(first, language) + (language == LANGUAGE_CHINESE ? QString() : QStringLiteral(" ")) +
           in(second, language);
}

// The second sentence for a reply the program did not expect and for a keyboard that does not
// answer.
constexpr BilingualText kStartAgain{u"请重新插入键盘，再启动 Orvo。", u"Plug it in again, then start Orvo again."};

// Last line of every startUpProblem message except the busy one.
constexpr BilingualText kTrySimulated{u"不连接键盘也可以试用：Orvo --simulate",
                                      u"To try the program without the keyboard: Orvo --simulate"};

} // namespace

QString startUpProblem(bool connected, const KeyboardOpening& opening, ExchangeFault fault, const std::string& language)
{
    // Built up front because all but the Busy branch end with it.
    const QString simulated = in(kTrySimulated, language);
    // Without a connection the fault is not looked at; only a failed opening that carries a
    // problem text replaces the default details.
    if (!connected) {
        QString details = in({u"未找到键盘（USB 0483:4060，接口 1）。请连接键盘后重新启动 Orvo。",
                              u"No keyboard was found (USB 0483:4060, interface 1). Connect it and start Orvo "
                              u"again."},
                             language);
        // A simulated keyboard whose file cannot be read says which file.
        if (opening.status == OpenStatus::Failed && !opening.problem.empty())
            details = QString::fromStdString(opening.problem);
        // The first line stays in English in both languages, then the details, then the simulate
        // hint.
        return QStringLiteral("Keyboard is disconnected!\n%1\n%2").arg(details, simulated);
    }
    // The opening status takes precedence over the fault: permission and busy return here, and
    // every other status falls through to the fault switch.
    switch (opening.status) {
    // %1 is the device node that was refused, %2 the rule without its comments, %3 the simulate
    // hint.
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
    // Worded with the Busy fault text whatever fault was passed, and with no simulate hint.
    case OpenStatus::Busy:
        return QStringLiteral("Software has be opened!\n") +
               sentences(exchangeFaultText(ExchangeFault::Busy),
                         {u"请先关闭它，再启动 Orvo。", u"Close it, then start Orvo again."}, language);
    default:
        break;
    }
    switch (fault) {
    case ExchangeFault::Unplugged:
        // Keeps the same English first line as a keyboard that was never found.
        return QStringLiteral("Keyboard is disconnected!\n%1\n%2")
            .arg(sentences(exchangeFaultText(fault), {u"请连接键盘后重新启动 Orvo。", u"Connect it and start Orvo again."},
                           language),
                 simulated);
    case ExchangeFault::UnexpectedReply:
        return sentences(exchangeFaultText(fault), kStartAgain, language) + QLatin1Char('\n') + simulated;
    // Any other fault value, whatever it is, is reported with the NotAnswering text.
    default:
        return sentences(exchangeFaultText(ExchangeFault::NotAnswering), kStartAgain, language) + QLatin1Char('\n') +
               simulated;
    }
}

// QString::fromStdString reads the path and reason as UTF-8; not every kind uses them.
QString simStateProblemMessage(const SimStateProblem& problem, const std::string& language)
{
    using Kind = SimStateProblem::Kind;
    const QString path = QString::fromStdString(problem.path);
    const QString reason = QString::fromStdString(problem.reason);
    switch (problem.kind) {
    // No problem: falls through to the empty string at the end.
    case Kind::None:
        break;
    // Names the environment variables that were looked at; no path exists to show.
    case Kind::NoPlace:
        return in({u"模拟键盘没有保存状态的位置：ORVO_SIM_STATE、XDG_STATE_HOME 和 HOME 都未设置。",
                   u"The simulated keyboard has no place for its state: neither ORVO_SIM_STATE, XDG_STATE_HOME nor "
                   u"HOME is set."},
                  language);
    case Kind::CannotRead:
        return in({u"无法读取模拟键盘的状态文件 %1：%2", u"Cannot read the simulated keyboard's state file %1: %2"},
                  language)
            .arg(path, reason);
    // Shows only the path, since a damaged file has no system error to report.
    case Kind::Damaged:
        return in({u"模拟键盘的状态文件 %1 已损坏，不是键盘的状态。",
                   u"The simulated keyboard's state file %1 is damaged: it holds no state of the keyboard."},
                  language)
            .arg(path);
    // The multi-argument arg fills every %2, so the link's target appears twice in the sentence.
    case Kind::DanglingLink:
        return in({u"模拟键盘的状态文件 %1 是指向 %2 的符号链接，但 %2 不存在。",
                   u"The simulated keyboard's state file %1 is a symbolic link to %2, which does not exist."},
                  language)
            .arg(path, QString::fromStdString(problem.target));
    case Kind::CannotCreateFolder:
        return in({u"无法创建模拟键盘的状态文件夹 %1：%2",
                   u"Cannot create the simulated keyboard's state folder %1: %2"},
                  language)
            .arg(path, reason);
    case Kind::CannotLock:
        return in({u"无法锁定模拟键盘的状态文件 %1：%2", u"Cannot lock the simulated keyboard's state file %1: %2"},
                  language)
            .arg(path, reason);
    case Kind::CannotWrite:
        return in({u"无法写入模拟键盘的状态文件 %1：%2", u"Cannot write the simulated keyboard's state file %1: %2"},
                  language)
            .arg(path, reason);
    }
    // Empty for None, and for any kind value outside the enumerators.
    return {};
}
