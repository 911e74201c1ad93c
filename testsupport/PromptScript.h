#pragma once

#include <UserPrompts.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

// Answers the prompts made while it lives, in order, and records them; installed for its lifetime. A prompt past
// the last answer gets the empty one: No, a cancelled chooser.
class CPromptScript : public IUserPrompts
{
public:
    struct Answer
    {
        bool yes = false;    // for a question
        QString path = {};   // for a file chooser; empty cancels it
        bool cancel = false; // for a question with a way back, before yes
        QColor colour = {};  // for the colour chooser; invalid cancels it
        int choice = -1;     // for a choice among items; -1 cancels it
    };

    CPromptScript(std::initializer_list<Answer> script = {});
    ~CPromptScript() override;

    QStringList seen;                   // messages, questions and choices' headings, "file dialog" and "colour dialog"
    QStringList messages;               // the messages alone
    QStringList offered;                // "folder name" that each file chooser started with
    QList<FileChoice> fileChoices;      // all that each file chooser was given
    std::vector<QColor> initialColours; // what each colour chooser started with
    QList<QStringList> choices;         // the items of each choice offered

    void showMessage(QWidget*, const QString& text) override;
    bool askYesNo(QWidget*, const QString& question) override;
    Reply askYesNoCancel(QWidget*, const QString& question) override;
    QString chooseFileToOpen(QWidget*, const FileChoice& choice) override { return chooseFile(choice); }
    QString chooseFileToSave(QWidget*, const FileChoice& choice) override { return chooseFile(choice); }
    QColor chooseColour(QWidget*, QColor initial) override;
    int chooseItem(QWidget*, const QString& heading, const QStringList& items) override;

private:
    Answer next();
    QString chooseFile(const FileChoice& choice);

    std::vector<Answer> answers;
    std::size_t nextAnswer = 0;
};
