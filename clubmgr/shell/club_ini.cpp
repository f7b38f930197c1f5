/*
 * Reads and rewrites single key=value entries of an INI file, matching section and key names
 * case-insensitively. Both reading and writing go through readLines, which drops a UTF-8 BOM,
 * turns CRLF into LF and reads at most kMaxIniBytes. A write rebuilds the whole line list,
 * replaces the first matching key in the section or adds it, and saves the result with CRLF
 * endings through a temporary file that is committed over the original.
 */
#include "club_ini.h"

#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// LCXS.ini holds a few lines; a file far larger is not one, and is neither read whole nor
// rewritten (which would cut it).
constexpr qint64 kMaxIniBytes = 1024 * 1024;

bool tooLarge(const QString& path)
{
    return QFileInfo(path).size() > kMaxIniBytes;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Asking for no more than the file holds: QFile::read sets aside all it is asked for.
    QString text = QString::fromUtf8(f.read(std::min(f.size(), kMaxIniBytes)));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace("\r\n", "\n");
    return text.split('\n');
}

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith('[') || !t.endsWith(']'))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

} // namespace

QString readIniValue(const QString& path, const QString& section, const QString& key, const QString& defaultValue)
{
    bool inSection = false;
    for (const QString& line : readLines(path)) {
        QString name;
        if (isSection(line, &name)) {
            // Any later header ends the match, so a key is only found between its own header and
            // the next one; lines before the first header belong to no section.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.trimmed().startsWith(';'))
            continue;
        const int eq = line.indexOf('=');
        // The condition eq > 0 skips lines that begin with '='. The first matching key wins, so
        // with two CountryRingCode lines in [Parameter] the first one is returned.
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return defaultValue;
}

bool writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    if (tooLarge(path))
        return false;
    QStringList lines = readLines(path);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    int sectionStart = -1;
    int sectionEnd = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            // The first header after the matched section ends it; when no header follows,
            // sectionEnd stays at the line count.
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
        }
    }
    const QString entry = key + "=" + value;
    if (sectionStart < 0) {
        lines << QString("[%1]").arg(section) << entry;
    } else {
        bool replaced = false;
        for (int i = sectionStart + 1; i < sectionEnd && !replaced; ++i) {
            const int eq = lines[i].indexOf('=');
            if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                replaced = true;
            }
        }
        if (!replaced) {
            int at = sectionEnd;
            // The new entry goes before the blank lines that close the section, so it sits with
            // its siblings rather than after the gap before the next header.
            while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    }
    const QString temp = temporaryNameFor(path);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write((lines.join("\r\n") + "\r\n").toUtf8());
    f.close();
    return commitTemporaryFile(temp, path, nullptr);
}
