#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QDialog;
class QMessageBox;
class QWidget;

// Every way a window speaks to the user outside its own face: messages, questions, file and colour choosers.
// The program uses the Qt dialogs (the default); a test installs an implementation that answers directly.
class IUserPrompts
{
public:
    // What a file chooser offers.
    struct FileChoice
    {
        QString suggestedName;   // preselected file name
        QString defaultSuffix;   // added to a name typed without one
        QStringList nameFilters; // "prf(*.prf)"
        QString folder;          // where the chooser starts
    };

    // The answers to a question with a way back.
    enum class Reply
    {
        Yes,
        No,
        Cancel
    };

    virtual ~IUserPrompts() = default;

    // A message with an OK button, titled with the program's name.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& question) = 0;
    // A question with Yes, No and Cancel. Prompts that offer no way back answer it with Yes or No.
    virtual Reply askYesNoCancel(QWidget* parent, const QString& question)
    {
        return askYesNo(parent, question) ? Reply::Yes : Reply::No;
    }
    // The path of an existing file to open, or of a file to save; empty when the user cancels.
    virtual QString chooseFileToOpen(QWidget* parent, const FileChoice& choice) = 0;
    virtual QString chooseFileToSave(QWidget* parent, const FileChoice& choice) = 0;
    // A colour, starting from initial; an invalid colour when the user cancels.
    virtual QColor chooseColour(QWidget* parent, QColor initial) = 0;
    // One of items, listed under heading with the first one chosen; its index, or -1 when the user cancels.
    virtual int chooseItem(QWidget* parent, const QString& heading, const QStringList& items) = 0;
};

// The folder remembered under key in the program's settings file (kept between runs), when it still exists; the
// home folder otherwise.
QString rememberedFolder(const QString& key);
// Remembers the folder of a chosen file under key.
void rememberFolderOf(const QString& key, const QString& chosenFile);

// The language last chosen with the main window's language button ("zh-CN" or "en-US"), kept in the same settings
// file; empty when none was chosen yet or the file holds another value.
std::string rememberedLanguage();
void rememberLanguage(const std::string& language);

// Has the Qt dialogs speak the language ("zh-CN" or "en-US") in their own texts too (buttons, file dialogs), from
// the next prompt on. False when Qt's translations for it are not installed: those texts then stay English.
bool usePromptLanguage(const std::string& language);

// The colours and font of the program's messages, for Qt widgets shown among the skinned windows (menus).
void useProgramLook(QWidget& widget);

// The message box that the Qt prompts' showMessage() runs: the program's caption, colours and font, an OK button.
// It stays on the screen: a message too tall for it shows its first line, and the rest in a list that scrolls
// ("messageListArea"). For showing it some other way, such as in pictures of the windows.
std::unique_ptr<QMessageBox> programMessageBox(QWidget* parent, const QString& text);

// The dialog that the Qt prompts' chooseItem() runs: the heading, the list with its first item chosen, OK and Cancel,
// in the program's caption, colours and font. chosenItem() gives what the list shows chosen; -1 for none.
std::unique_ptr<QDialog> programChoiceDialog(QWidget* parent, const QString& heading, const QStringList& items);
int chosenItem(const QDialog& dialog);

// The prompts the windows use: the installed ones, else the Qt dialogs.
IUserPrompts& userPrompts();
// Puts prompts in place of the Qt dialogs until it is uninstalled with nullptr; prompts must outlive that.
void installUserPrompts(IUserPrompts* prompts);
