/*
 * Checks readIniValue and writeIniValue on a club settings file. Section and key names match
 * regardless of case, and a value loses the space before it; a missing key or file gives the
 * default. A write replaces a key's line in place, adds the key to its section, or adds the
 * section, and leaves every other byte as it was. An oversized file is read only at its start and
 * not rewritten, and a value with a line break is refused before anything is written.
 */
#include "club_ini.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

template <size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N - 1 drops the literal's closing NUL but keeps its full length, so bytes after an embedded
    // NUL stay in the array.
    return QByteArray(text, N - 1);
}

TEST(ClubIni, ReadsValuesAsWrittenAndWritesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LCXS.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The same key in [Other] and in a lower-case [parameter] section checks that a read looks in
    // the right section whatever the case of its name.
    f.write("; club settings\r\n[Other]\r\nSysID=X\r\n[parameter]\r\nCountryRingCode= AU, ,NL,\r\nsysid=1234\r\n");
    f.close();
    // The space after the equals sign is dropped, but the blank entry and the trailing comma
    // inside the value stay.
    EXPECT_EQ(readIniValue(path, "Parameter", "CountryRingCode"), "AU, ,NL,");
    EXPECT_EQ(readIniValue(path, "Parameter", "SysID"), "1234");
    EXPECT_EQ(readIniValue(path, "Parameter", "Port", "none"), "none");
    EXPECT_EQ(readIniValue(dir.filePath("missing.ini"), "Parameter", "SysID", "d"), "d");

    // SysID is replaced in place, Port is added to [Parameter], and [New] is created. The reads
    // that follow show the other section and the earlier value untouched.
    ASSERT_TRUE(writeIniValue(path, "Parameter", "SysID", "00000042"));
    ASSERT_TRUE(writeIniValue(path, "Parameter", "Port", "/dev/ttyUSB0"));
    ASSERT_TRUE(writeIniValue(path, "New", "Key", "v"));
    EXPECT_EQ(readIniValue(path, "Parameter", "SysID"), "00000042");
    EXPECT_EQ(readIniValue(path, "Parameter", "Port"), "/dev/ttyUSB0");
    EXPECT_EQ(readIniValue(path, "Other", "SysID"), "X");
    EXPECT_EQ(readIniValue(path, "New", "Key"), "v");
    EXPECT_EQ(readIniValue(path, "Parameter", "CountryRingCode"), "AU, ,NL,");
}

// A file far larger than any LCXS.ini is read only at its start and never rewritten (a
// rewrite from the part read would cut it).
TEST(ClubIni, OversizedFileIsReadAtItsStartAndNotRewritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LCXS.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The 2 MiB comment line pushes Port past the part that is read, so Port reads as the default.
    f.write("[Parameter]\r\nSysID=7\r\n; " + QByteArray(2 * 1024 * 1024, 'x') + "\r\nPort=/dev/ttyS1\r\n");
    f.close();
    const qint64 size = QFileInfo(path).size();
    EXPECT_EQ(readIniValue(path, "Parameter", "SysID"), "7");
    EXPECT_EQ(readIniValue(path, "Parameter", "Port", "none"), "none");
    EXPECT_FALSE(writeIniValue(path, "Parameter", "SysID", "8"));
    EXPECT_EQ(QFileInfo(path).size(), size);
}

// A rewrite changes only the line it writes: other lines keep their bytes (a Windows code
// page, stray bytes, their own line ends, leading byte-order marks), and what was written
// reads back whatever the file held before.
TEST(ClubIni, RewriteKeepsEveryOtherByte)
{
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;  // after writing [Parameter] SysID=00000042
    };
    const QByteArray bom("\xEF\xBB\xBF");
    // In each case here, added lines end in CRLF even in LF files. A last line without an end
    // first gets CRLF, commented keys are not matched, and a missing section is added before
    // trailing blank lines.
    const Case cases[] = {
        {"value replaced, cp1252 path kept", "[Parameter]\r\nPath=C:\\Pigeons\\Z\xE9lande\r\nSysID=1\r\n",
         "[Parameter]\r\nPath=C:\\Pigeons\\Z\xE9lande\r\nSysID=00000042\r\n"},
        {"several marks before the section", bom + bom + bom + "[Parameter]\nSysID=3\n",
         bom + bom + bom + "[Parameter]\nSysID=00000042\n"},
        {"last line without its end", "[Parameter]\nCountryRingCode=NL", "[Parameter]\nCountryRingCode=NL\r\nSysID=00000042\r\n"},
        {"commented key left alone", "[Parameter]\n#SysID=9\n;SysID=8\n", "[Parameter]\n#SysID=9\n;SysID=8\nSysID=00000042\r\n"},
        {"section added before trailing blank lines", "[Other]\nA=1\n\n\n", "[Other]\nA=1\n[Parameter]\r\nSysID=00000042\r\n\n\n"},
        {"stray bytes, NULs and a broken header kept", bytes("[Parameter]\nX=\xFF\x00\x01\n[p\n"),
         bytes("[Parameter]\nX=\xFF\x00\x01\n[p\nSysID=00000042\r\n")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("LCXS.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.before);
        f.close();
        ASSERT_TRUE(writeIniValue(path, "Parameter", "SysID", "00000042"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.after);
        f.close();
        EXPECT_EQ(readIniValue(path, "Parameter", "SysID"), "00000042");
    }
}

TEST(ClubIni, ValueWithALineBreakIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LCXS.ini");
    // The write fails and the file is not even created.
    EXPECT_FALSE(writeIniValue(path, "Web", "PublishFolder", "/srv/a\n[Parameter]"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
