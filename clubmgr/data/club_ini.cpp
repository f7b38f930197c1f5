#include "club_ini.h"

#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace {

// LCXS.ini holds a few lines; a file far larger is not one, and is neither read whole nor
// rewritten (which would cut it).
constexpr qint64 kMaxIniBytes = 1024 * 1024;

bool tooLarge(const QString& path)
{
    return QFileInfo(path).size() > kMaxIniBytes;
}

// The file as its lines of bytes. Lines are kept as stored (a Windows code page, a stray
// byte that is no UTF-8) so that a rewrite changes only the line it writes.
struct IniFile {
    QByteArray prefix;        // leading byte-order marks, written back unchanged
    QList<QByteArray> lines;  // without their line ends
    QList<QByteArray> ends;   // "\r\n", "\n" or "" (the last line without one)
};

IniFile readFile(const QString& path)
{
    IniFile file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return file;
    // Asking for no more than the file holds: QFile::read sets aside all it is asked for.
    QByteArray bytes = f.read(std::min(f.size(), kMaxIniBytes));
    // Every leading mark, not only one: a reader that strips fewer than the writer keeps
    // would see a different first line than the writer did.
    static const QByteArray bom("\xEF\xBB\xBF");
    qsizetype at = 0;
    while (bytes.mid(at, 3) == bom)
        at += 3;
    file.prefix = bytes.left(at);
    while (at < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', at);
        if (nl < 0) {
            file.lines << bytes.mid(at);
            file.ends << QByteArray();
            break;
        }
        const bool cr = nl > at && bytes[nl - 1] == '\r';
        file.lines << bytes.mid(at, nl - at - (cr ? 1 : 0));
        file.ends << (cr ? QByteArray("\r\n") : QByteArray("\n"));
        at = nl + 1;
    }
    return file;
}

bool isComment(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.startsWith(';') || t.startsWith('#');
}

bool isSection(const QByteArray& line, QByteArray* name)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('[') || !t.endsWith(']'))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool sameName(const QByteArray& stored, const QString& wanted)
{
    return QString::fromUtf8(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

// The index of the line holding key in a section called section (the first of several
// such sections that holds it), or -1.
int keyLine(const IniFile& file, const QString& section, const QString& key)
{
    bool inSection = false;
    for (int i = 0; i < file.lines.size(); ++i) {
        const QByteArray& line = file.lines[i];
        QByteArray name;
        if (isSection(line, &name)) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection || isComment(line))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && sameName(line.left(eq).trimmed(), key))
            return i;
    }
    return -1;
}

} // namespace

QString readIniValue(const QString& path, const QString& section, const QString& key, const QString& defaultValue)
{
    const IniFile file = readFile(path);
    const int at = keyLine(file, section, key);
    if (at < 0)
        return defaultValue;
    const QByteArray& line = file.lines[at];
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1).trimmed());
}

bool writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // A line break in the value would make it two lines, the second read as something else.
    if (tooLarge(path) || value.contains('\n') || value.contains('\r'))
        return false;
    IniFile file = readFile(path);
    const QByteArray entry = (key + "=" + value).toUtf8();
    const int existing = keyLine(file, section, key);
    auto insertLine = [&file](int at, const QByteArray& line) {
        // The line before gets the end it lacked, so that the new one starts a line.
        if (at > 0 && file.ends[at - 1].isEmpty())
            file.ends[at - 1] = "\r\n";
        file.lines.insert(at, line);
        file.ends.insert(at, "\r\n");
    };
    if (existing >= 0) {
        file.lines[existing] = entry;
    } else {
        int sectionStart = -1;
        int sectionEnd = file.lines.size();
        for (int i = 0; i < file.lines.size(); ++i) {
            QByteArray name;
            if (!isSection(file.lines[i], &name))
                continue;
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (sameName(name, section))
                sectionStart = i;
        }
        if (sectionStart < 0) {
            int at = file.lines.size();
            while (at > 0 && file.lines[at - 1].trimmed().isEmpty())
                --at;
            insertLine(at, "[" + section.toUtf8() + "]");
            insertLine(at + 1, entry);
        } else {
            int at = sectionEnd;
            while (at > sectionStart + 1 && file.lines[at - 1].trimmed().isEmpty())
                --at;
            insertLine(at, entry);
        }
    }
    QByteArray bytes = file.prefix;
    for (int i = 0; i < file.lines.size(); ++i)
        bytes += file.lines[i] + file.ends[i];
    const QString temp = temporaryNameFor(path);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (!written) {
        QFile::remove(temp);
        return false;
    }
    return commitTemporaryFile(temp, path, nullptr);
}
