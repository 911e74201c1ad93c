/*
 * Routes every question and notice the program puts to the user (messages, yes/no questions, file
 * and colour choices) through one IUserPrompts object. userPrompts() returns the object given to
 * installUserPrompts(), or else a built-in one that shows Qt's standard dialogs titled with the
 * application name. usePromptLanguage() swaps the translator for Qt's own dialog and button texts,
 * so those standard dialogs follow the program's language.
 */
#include "UserPrompts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>

#include <BilingualText.h>

namespace {

class CQtUserPrompts : public IUserPrompts
{
public:
    void showMessage(QWidget* parent, const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
        box.exec();
    }

    bool askYesNo(QWidget* parent, const QString& question) override
    {
        QMessageBox box(QMessageBox::Question, title(), question, QMessageBox::Yes | QMessageBox::No, parent);
        return box.exec() == QMessageBox::Yes;
    }

    Reply askYesNoCancel(QWidget* parent, const QString& question) override
    {
        QMessageBox box(QMessageBox::Question, title(), question,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        // Makes Esc and the window's close button answer Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Reply::Yes;
        case QMessageBox::No:
            return Reply::No;
        // Any other result, including Esc, counts as Cancel.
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
        return QColorDialog::getColor(initial, parent, title());
    }

private:
    static QString title() { return QCoreApplication::applicationName(); }

    // Save mode accepts a name that does not exist yet and appends defaultSuffix when the typed
    // name has none; open mode accepts only an existing file. Returns an empty string when the
    // dialog is dismissed or nothing is selected, so callers read an empty result as no choice.
    static QString chooseFile(QWidget* parent, const FileChoice& choice, bool save)
    {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(choice.defaultSuffix);
        dialog.setNameFilters(choice.nameFilters);
        dialog.selectFile(choice.suggestedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    }
};

// nullptr selects the built-in Qt prompts. The pointer is not owned, so the object must stay alive
// while it is installed.
IUserPrompts* installed = nullptr;

} // namespace

bool usePromptLanguage(const std::string& language)
{
    // Owned by the application, which holds it while installed.
    static QPointer<QTranslator> qtTexts;
    // The QPointer turns null if the application deletes the translator, and a new one is then
    // made, parented to the application instance.
    if (qtTexts.isNull())
        qtTexts = new QTranslator(QCoreApplication::instance());
    // Each call first removes the old translation, so switching back to English leaves Qt's
    // untranslated texts.
    QCoreApplication::removeTranslator(qtTexts);
    if (language == LANGUAGE_ENGLISH)
        return true; // Qt's texts are English already
    // QLocale expects an underscore between the parts, so a tag such as "pt-BR" becomes "pt_BR".
    const QLocale locale(QString::fromStdString(language).replace(QLatin1Char('-'), QLatin1Char('_')));
    // Looks for the "qtbase_" file of that locale in Qt's translations directory. Returns false
    // when no such file loads or installing fails; Qt's English texts then stay.
    return qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(qtTexts);
}

IUserPrompts& userPrompts()
{
    // Built on the first call and kept for the life of the program.
    static CQtUserPrompts qtPrompts;
    return installed != nullptr ? *installed : qtPrompts;
}

void installUserPrompts(IUserPrompts* prompts)
{
    installed = prompts;
}
