/*
 * Plays back scripted answers to the user prompts in order and records what each prompt showed or
 * was given. Construction installs the script as the prompt handler and destruction installs none,
 * even if another handler was installed before it.
 */
#include "PromptScript.h"

CPromptScript::CPromptScript(std::initializer_list<Answer> script) : answers(script)
{
    installUserPrompts(this);
}

CPromptScript::~CPromptScript()
{
    installUserPrompts(nullptr);
}

void CPromptScript::showMessage(QWidget*, const QString& text)
{
    seen << text;
    messages << text;
}

bool CPromptScript::askYesNo(QWidget*, const QString& question)
{
    seen << question;
    return next().yes;
}

IUserPrompts::Reply CPromptScript::askYesNoCancel(QWidget*, const QString& question)
{
    seen << question;
    const Answer answer = next();
    // Cancel is checked before yes, so an answer with both set gives Cancel.
    if (answer.cancel)
        return Reply::Cancel;
    return answer.yes ? Reply::Yes : Reply::No;
}

QColor CPromptScript::chooseColour(QWidget*, QColor initial)
{
    seen << QStringLiteral("colour dialog");
    initialColours.push_back(initial);
    return next().colour;
}

int CPromptScript::chooseItem(QWidget*, const QString& heading, const QStringList& items)
{
    seen << heading;
    choices << items;
    return next().choice;
}

CPromptScript::Answer CPromptScript::next()
{
    // Past the last answer, each prompt gets a default Answer: no, an empty path, an invalid
    // colour and choice -1. The counter then stops moving.
    return nextAnswer < answers.size() ? answers[nextAnswer++] : Answer{};
}

QString CPromptScript::chooseFile(const FileChoice& choice)
{
    seen << QStringLiteral("file dialog");
    // Folder and suggested name are joined by one space, e.g. folder /tmp and name a.txt give
    // "/tmp a.txt".
    offered << QStringLiteral("%1 %2").arg(choice.folder, choice.suggestedName);
    fileChoices << choice;
    return next().path;
}
