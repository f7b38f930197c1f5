/*
 * Reads long options from raw argv, keeps the folder the program was started in, and resolves
 * relative paths against that folder. rememberStartFolder must run before the program changes
 * folder; until it has run, fromStartFolder resolves against the current folder.
 */
#include "command_line.h"

#include <QDir>
#include <QTextStream>

#include <cstring>

namespace club::cli {
namespace {

QString& startFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

bool argGiven(int argc, char* argv[], const char* name)
{
    const size_t n = std::strlen(name);
    // The name must end exactly where the argument ends or at '='. For name "port", "--portal"
    // fails because the character after the name is 'a', while "--port=5" passes.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0 && std::strncmp(argv[i] + 2, name, n) == 0 &&
            (argv[i][2 + n] == '\0' || argv[i][2 + n] == '='))
            return true;
    return false;
}

void rememberStartFolder()
{
    // Only the first call records the folder; later calls keep it even if the folder has changed
    // since.
    if (startFolder().isEmpty())
        startFolder() = QDir::currentPath();
}

QString fromStartFolder(const QString& path)
{
    return QDir(startFolder().isEmpty() ? QDir::currentPath() : startFolder()).absoluteFilePath(path);
}

void printError(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
}

}  // namespace club::cli
