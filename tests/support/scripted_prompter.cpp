/*
 * Every prompter call first appends what it shows to shown_, so the record keeps the order of
 * boxes and dialogs even when the script runs out. Questions, file dialogs and text prompts then
 * take the front of their own queue. When that queue is empty, the call reports a gtest failure
 * and answers No or an empty string. Open, save and folder dialogs all read one queue through
 * nextFile, so a test must script their answers in the order the page asks for them.
 */
#include "scripted_prompter.h"

#include <gtest/gtest.h>

QStringList ScriptedPrompter::texts(Kind kind) const
{
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == kind)
            out << s.text;
    return out;
}

void ScriptedPrompter::message(const QString& text)
{
    shown_.append({Kind::Message, text});
}

bool ScriptedPrompter::question(const QString& text)
{
    shown_.append({Kind::Question, text});
    if (questions_.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    return questions_.dequeue();
}

void ScriptedPrompter::error(const QString& text)
{
    shown_.append({Kind::Error, text});
}

void ScriptedPrompter::information(const QString& text, int autoCloseMs)
{
    lastAutoCloseMs_ = autoCloseMs;
    shown_.append({Kind::Information, text});
}

QString ScriptedPrompter::nextFile(Kind kind, const QString& filter)
{
    // A folder dialog passes its starting directory here in place of a filter, so shown() records
    // that folder; only open and save dialogs add to directories_.
    shown_.append({kind, filter});
    if (files_.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << filter.toStdString();
        return {};
    }
    return files_.dequeue();
}

QString ScriptedPrompter::openFileName(const QString& filter, const QString& directory)
{
    directories_.append(directory);
    return nextFile(Kind::OpenFile, filter);
}

QString ScriptedPrompter::saveFileName(const QString& filter, const QString& directory)
{
    directories_.append(directory);
    return nextFile(Kind::SaveFile, filter);
}

QString ScriptedPrompter::folderName(const QString& directory)
{
    return nextFile(Kind::Folder, directory);
}

QString ScriptedPrompter::text(const QString& prompt)
{
    shown_.append({Kind::Text, prompt});
    if (texts_.isEmpty()) {
        ADD_FAILURE() << "unexpected text prompt: " << prompt.toStdString();
        return {};
    }
    return texts_.dequeue();
}
