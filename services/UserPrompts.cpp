#include "UserPrompts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>
#include <QVBoxLayout>

#include <BilingualText.h>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Orvo");
// The settings file's key of the language chosen, beside the folders remembered.
const QString kLanguageKey = QStringLiteral("language");
// Like the captions of the main window's buttons.
constexpr int kFontPixels = 15;

// The skinned windows' colours: their dark panel, light text and the artwork's accent.
QPalette darkPalette()
{
    const QColor panel(52, 52, 52);
    const QColor text(230, 230, 230);
    const QColor accent(56, 196, 240);
    const QColor greyedText(128, 128, 128);
    QPalette palette(panel);
    palette.setColor(QPalette::Window, panel);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(36, 36, 36));
    palette.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, greyedText);
    palette.setColor(QPalette::Button, QColor(70, 70, 70));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, panel);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::ToolTipBase, panel);
    palette.setColor(QPalette::ToolTipText, text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyedText);
    return palette;
}

// Gives a Qt dialog the program's caption, colours and font, so that it belongs with the skinned windows.
void dress(QWidget& dialog)
{
    dialog.setWindowTitle(kCaption);
    useProgramLook(dialog);
}

// The share of the screen's height that a message's list may take; the rest holds its first line, its button, its
// frame and the title bar.
constexpr int kListShareOfScreen = 60; // percent
// The widest a message's list is drawn, as a share of the screen's width.
constexpr int kListWidthOfScreen = 75; // percent

// Keeps a message box on its screen: a message taller than the screen allows keeps its first line as the message and
// shows the rest (the list of what went wrong) in an area that scrolls, below it and above the button. Qt sizes a
// message box to its whole text, which could put the button far below the screen's edge.
void keepOnScreen(QMessageBox& box, QWidget* parent)
{
    QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* buttons = box.findChild<QDialogButtonBox*>();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (screen == nullptr || label == nullptr || buttons == nullptr || grid == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const int listHeight = available.height() * kListShareOfScreen / 100;
    const int listWidth = available.width() * kListWidthOfScreen / 100;
    const QString text = label->text();
    const QFontMetrics metrics(box.font());
    if (metrics.boundingRect(QRect(0, 0, listWidth, 0), Qt::TextWordWrap, text).height() <= listHeight)
        return;

    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString lead = lineEnd < 0 ? QString() : text.left(lineEnd);
    auto* list = new QLabel(lineEnd < 0 ? text : text.mid(lineEnd + 1));
    list->setObjectName(QStringLiteral("messageList"));
    list->setWordWrap(true);
    list->setTextFormat(Qt::PlainText);
    list->setTextInteractionFlags(label->textInteractionFlags());
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("messageListArea"));
    area->setWidget(list);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int widest = 0;
    for (const QString& line : list->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int chrome = 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width() + 2 * list->margin();
    area->setMinimumWidth(std::min(widest + chrome, listWidth));
    area->setFixedHeight(listHeight);

    label->setText(lead);
    label->setVisible(!lead.isEmpty());
    // Below the message, above the button row, which moves down by one.
    int row, column, rows, columns;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    int buttonRow, buttonColumn, buttonRows, buttonColumns;
    grid->getItemPosition(grid->indexOf(buttons), &buttonRow, &buttonColumn, &buttonRows, &buttonColumns);
    grid->removeWidget(buttons);
    grid->addWidget(area, buttonRow, column, 1, columns);
    grid->addWidget(buttons, buttonRow + 1, buttonColumn, buttonRows, buttonColumns);
}

class CQtUserPrompts : public IUserPrompts
{
public:
    void showMessage(QWidget* parent, const QString& text) override { programMessageBox(parent, text)->exec(); }

    bool askYesNo(QWidget* parent, const QString& question) override
    {
        QMessageBox box(QMessageBox::Question, kCaption, question, QMessageBox::Yes | QMessageBox::No, parent);
        dress(box);
        return box.exec() == QMessageBox::Yes;
    }

    Reply askYesNoCancel(QWidget* parent, const QString& question) override
    {
        QMessageBox box(QMessageBox::Question, kCaption, question,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        dress(box);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Reply::Yes;
        case QMessageBox::No:
            return Reply::No;
        default:
            return Reply::Cancel;
        }
    }

    QString chooseFileToOpen(QWidget* parent, const FileChoice& choice) override
    {
        return chooseFile(parent, choice, false);
    }

    QString chooseFileToSave(QWidget* parent, const FileChoice& choice) override
    {
        return chooseFile(parent, choice, true);
    }

    QColor chooseColour(QWidget* parent, QColor initial) override
    {
        QColorDialog dialog(initial, parent);
        // The desktop's own choosers would keep neither the colours nor the language.
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dress(dialog);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
    }

    int chooseItem(QWidget* parent, const QString& heading, const QStringList& items) override
    {
        const std::unique_ptr<QDialog> dialog = programChoiceDialog(parent, heading, items);
        return dialog->exec() == QDialog::Accepted ? chosenItem(*dialog) : -1;
    }

private:
    static QString chooseFile(QWidget* parent, const FileChoice& choice, bool save)
    {
        QFileDialog dialog(parent);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dress(dialog);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(choice.defaultSuffix);
        dialog.setNameFilters(choice.nameFilters);
        // A name typed without a suffix takes the one of the file type chosen, not always the first type's.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const QRegularExpressionMatch suffix = QRegularExpression(QStringLiteral(R"(\*\.(\w+))")).match(filter);
            if (suffix.hasMatch())
                dialog.setDefaultSuffix(suffix.captured(1));
        });
        dialog.setDirectory(choice.folder);
        if (!choice.suggestedName.isEmpty())
            dialog.selectFile(choice.suggestedName);
        // Name, size, type and date whole, however long the names and whatever the language; the places beside
        // them too.
        for (QTreeView* view : dialog.findChildren<QTreeView*>())
            view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
            places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                                    places->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    }
};

IUserPrompts* installed = nullptr;

} // namespace

void useProgramLook(QWidget& widget)
{
    widget.setPalette(darkPalette());
    QFont font = QGuiApplication::font();
    font.setPixelSize(kFontPixels);
    widget.setFont(font);
}

QString rememberedFolder(const QString& key)
{
    const QString folder = QSettings(kCaption, kCaption).value(key).toString();
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

void rememberFolderOf(const QString& key, const QString& chosenFile)
{
    QSettings(kCaption, kCaption).setValue(key, QFileInfo(chosenFile).absolutePath());
}

std::string rememberedLanguage()
{
    const std::string language = QSettings(kCaption, kCaption).value(kLanguageKey).toString().toStdString();
    return language == LANGUAGE_CHINESE || language == LANGUAGE_ENGLISH ? language : std::string();
}

void rememberLanguage(const std::string& language)
{
    QSettings(kCaption, kCaption).setValue(kLanguageKey, QString::fromStdString(language));
}

std::unique_ptr<QMessageBox> programMessageBox(QWidget* parent, const QString& text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok, parent);
    dress(*box);
    keepOnScreen(*box, parent);
    return box;
}

std::unique_ptr<QDialog> programChoiceDialog(QWidget* parent, const QString& heading, const QStringList& items)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dress(*dialog);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* label = new QLabel(heading, dialog.get());
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(dialog.get());
    list->setObjectName(QStringLiteral("choices"));
    list->addItems(items);
    list->setCurrentRow(0);
    list->setAccessibleName(heading);
    label->setBuddy(list);
    // Every choice whole, and up to a dozen of them without scrolling.
    constexpr int kShortestWidth = 460;
    constexpr int kRowsShown = 12;
    list->setMinimumWidth(std::max(kShortestWidth, list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                                                       list->style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    list->setFixedHeight(list->sizeHintForRow(0) * std::clamp(static_cast<int>(items.size()), 1, kRowsShown) +
                         2 * list->frameWidth());
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, dialog.get(), &QDialog::accept);
    list->setFocus();
    return dialog;
}

int chosenItem(const QDialog& dialog)
{
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("choices"));
    return list != nullptr ? list->currentRow() : -1;
}

bool usePromptLanguage(const std::string& language)
{
    // Owned by the application, which holds it while installed.
    static QPointer<QTranslator> qtTexts;
    if (qtTexts.isNull())
        qtTexts = new QTranslator(QCoreApplication::instance());
    QCoreApplication::removeTranslator(qtTexts);
    if (language == LANGUAGE_ENGLISH)
        return true; // Qt's texts are English already
    const QLocale locale(QString::fromStdString(language).replace(QLatin1Char('-'), QLatin1Char('_')));
    return qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(qtTexts);
}

IUserPrompts& userPrompts()
{
    static CQtUserPrompts qtPrompts;
    return installed != nullptr ? *installed : qtPrompts;
}

void installUserPrompts(IUserPrompts* prompts)
{
    installed = prompts;
}
