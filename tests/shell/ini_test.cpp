#include "club_ini.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ClubIni, ReadsValuesAsWrittenAndWritesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LCXS.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; club settings\r\n[Other]\r\nSysID=X\r\n[parameter]\r\nCountryRingCode= AU, ,NL,\r\nsysid=1234\r\n");
    f.close();
    EXPECT_EQ(readIniValue(path, "Parameter", "CountryRingCode"), "AU, ,NL,");
    EXPECT_EQ(readIniValue(path, "Parameter", "SysID"), "1234");
    EXPECT_EQ(readIniValue(path, "Parameter", "Port", "none"), "none");
    EXPECT_EQ(readIniValue(dir.filePath("missing.ini"), "Parameter", "SysID", "d"), "d");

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
    f.write("[Parameter]\r\nSysID=7\r\n; " + QByteArray(2 * 1024 * 1024, 'x') + "\r\nPort=/dev/ttyS1\r\n");
    f.close();
    const qint64 size = QFileInfo(path).size();
    EXPECT_EQ(readIniValue(path, "Parameter", "SysID"), "7");
    EXPECT_EQ(readIniValue(path, "Parameter", "Port", "none"), "none");
    EXPECT_FALSE(writeIniValue(path, "Parameter", "SysID", "8"));
    EXPECT_EQ(QFileInfo(path).size(), size);
}

} // namespace
