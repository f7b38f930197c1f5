/*
 * Shows the prompter's boxes and file dialogs as Qt widgets parented to the given window, titled
 * with the application's display name or "clubmgr" when none is set. qtFileFilter turns the
 * pipe-separated filters into Qt's ";;"-joined form for the file dialogs.
 */
#include "prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace {

QString programTitle()
{
    return QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("clubmgr")
                                                             : QApplication::applicationDisplayName();
}

} // namespace

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList out;
    // Parts are read in pairs, description then patterns, and an odd trailing part is ignored;
    // e.g. "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        if (!desc.contains('('))
            desc += QString(" (%1)").arg(patterns);
        out << desc;
    }
    // A string without any complete pair is passed to Qt unchanged.
    if (out.isEmpty())
        return filter;
    return out.join(";;");
}

void QtPrompter::message(const QString& text)
{
    QMessageBox::information(parent_, programTitle(), text);
}

bool QtPrompter::question(const QString& text)
{
    return QMessageBox::question(parent_, programTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtPrompter::error(const QString& text)
{
    QMessageBox::critical(parent_, programTitle(), text);
}

void QtPrompter::information(const QString& text, int autoCloseMs)
{
    QMessageBox box(QMessageBox::Information, programTitle(), text, QMessageBox::Ok, parent_);
    // When the timer fires, the modal box ends as if OK were pressed; the timer lives on the stack
    // only while exec() runs.
    QTimer timer;
    timer.setInterval(autoCloseMs);
    QObject::connect(&timer, &QTimer::timeout, &box, [&box] { box.done(QMessageBox::Ok); });
    timer.start();
    box.exec();
}

QString QtPrompter::openFileName(const QString& filter, const QString& directory)
{
    return QFileDialog::getOpenFileName(parent_, QString(), directory, qtFileFilter(filter));
}

QString QtPrompter::text(const QString& prompt)
{
    // Uses the display name directly as the title, which may be empty, unlike the other boxes.
    return QInputDialog::getText(parent_, QApplication::applicationDisplayName(), prompt).trimmed();
}

QString QtPrompter::saveFileName(const QString& filter, const QString& directory)
{
    return QFileDialog::getSaveFileName(parent_, QString(), directory, qtFileFilter(filter));
}

QString QtPrompter::folderName(const QString& directory)
{
    return QFileDialog::getExistingDirectory(parent_, QString(), directory);
}
