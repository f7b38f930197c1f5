// The reader against hostile workbooks (fixtures/make_fixtures.py, hostile()): each is read
// in a child process that reports how far its peak resident memory grew, so a reader that
// gives every row room for every column, unpacks a part whole or keeps every shared string
// fails here on memory, not on a clock.
#include "xlsx_reader.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(XLSX_FIXTURES "/") + QString::fromLatin1(name);
}

// What the child saw.
struct Outcome {
    bool ok = false;
    long growthKb = 0;  // peak resident memory during the read, less the child's start
    int rows = 0;
    int columns = 0;
    int filledRows = 0;
    char error[200] = {};
};

Outcome readInChild(const QString& path, const xlsx::ReadLimits& limits = {})
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        Outcome out;
        xlsx::SheetData sheet;
        QString error;
        out.ok = xlsx::readFirstWorksheet(path, &sheet, &error, limits);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        out.growthKb = after.ru_maxrss - before.ru_maxrss;
        out.rows = sheet.rowCount();
        out.columns = sheet.columnCount();
        out.filledRows = int(sheet.filledRows().size());
        std::strncpy(out.error, error.toUtf8().constData(), sizeof out.error - 1);
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &out, sizeof out);
        ::_exit(0);
    }
    ::close(fds[1]);
    Outcome out;
    const ssize_t n = ::read(fds[0], &out, sizeof out);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(n, ssize_t(sizeof out)) << "the child died reading " << path.toStdString();
    return out;
}

}  // namespace

TEST(XlsxHostile, SparseSheetsCostMemoryForTheirValuesNotTheirArea)
{
    struct Case {
        const char* file;
        int rows, columns, filledRows;
    } cases[] = {
        // 4,000 rows with a value in XFD: 1.5 GB when each row had room up to its last column.
        {"hostile_xfd_every_row.xlsx", 4001, 16384, 4001},
        // The grid's last cell, nothing between it and the header.
        {"hostile_last_cell.xlsx", 1048576, 16384, 2},
        // Three million shared strings, two of them used.
        {"hostile_three_million_strings.xlsx", 2, 9, 2},
    };
    for (const Case& c : cases) {
        const Outcome out = readInChild(fixture(c.file));
        EXPECT_TRUE(out.ok) << c.file << ": " << out.error;
        EXPECT_EQ(out.rows, c.rows) << c.file;
        EXPECT_EQ(out.columns, c.columns) << c.file;
        EXPECT_EQ(out.filledRows, c.filledRows) << c.file;
        EXPECT_LT(out.growthKb, 24 * 1024) << c.file;
    }
}

TEST(XlsxHostile, PartsOverTheirCapsAreRefusedEarly)
{
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        // 240 KB that unpack to 80 MB: refused at 64 MB, never held whole.
        {"hostile_unpacks_to_80mb.xlsx", "unpacks to more than 64 MB"},
        // One comment of 20 MB, which the XML reader would hold as one item.
        {"hostile_huge_comment.xlsx", "holds one item of more than 1 MB"},
    };
    for (const Case& c : cases) {
        const Outcome out = readInChild(fixture(c.file));
        EXPECT_FALSE(out.ok) << c.file;
        EXPECT_NE(std::strstr(out.error, c.message), nullptr) << c.file << ": " << out.error;
        EXPECT_LT(out.growthKb, 24 * 1024) << c.file;
    }
}

TEST(XlsxHostile, OnlyTheColumnsAskedForAreKept)
{
    xlsx::ReadLimits nine;
    nine.columns = 9;
    const Outcome last = readInChild(fixture("hostile_last_cell.xlsx"), nine);
    ASSERT_TRUE(last.ok) << last.error;
    // The used area still counts XFD (so the layout is not mistaken for seven columns),
    // but the row with nothing in A to I is not there to visit.
    EXPECT_EQ(last.columns, 16384);
    EXPECT_EQ(last.filledRows, 1);

    xlsx::SheetData sheet;
    QString error;
    ASSERT_TRUE(xlsx::readFirstWorksheet(fixture("hostile_xfd_every_row.xlsx"), &sheet, &error, nine));
    EXPECT_EQ(sheet.text(2, 0), QStringLiteral("L3"));
    EXPECT_EQ(sheet.text(2, 16383), QString());
}

TEST(XlsxHostile, RowsInReverseOrderReadAsInOrder)
{
    xlsx::SheetData sheet;
    QString error;
    ASSERT_TRUE(xlsx::readFirstWorksheet(fixture("hostile_reverse_rows.xlsx"), &sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.rowCount(), 3001);
    const std::vector<int> rows = sheet.filledRows();
    ASSERT_EQ(rows.size(), 3001u);
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], int(i));
    EXPECT_EQ(sheet.text(0, 8), QStringLiteral("E_Ring"));
    EXPECT_EQ(sheet.text(1, 0), QStringLiteral("L2"));
    EXPECT_EQ(sheet.text(3000, 1), QStringLiteral("3001"));
    // Row 1500 was written twice: its second B cell wins, its A cell stays.
    EXPECT_EQ(sheet.text(1499, 0), QStringLiteral("L1500"));
    EXPECT_EQ(sheet.text(1499, 1), QStringLiteral("again"));
}

TEST(XlsxHostile, LimitsOfCellsTextAndPartSize)
{
    struct Case {
        const char* what;
        xlsx::ReadLimits limits;
        const char* message;
    } cases[] = {
        {"cells", {.maxCells = 10}, "more than 10 filled cells"},
        {"text", {.maxTextChars = 16384}, "more than 16,384 characters"},
        {"sheet part", {.maxSheetBytes = 1024}, "unpacks to more than 1 KB"},
        {"structure part", {.maxStructureBytes = 100}, "unpacks to more than 100 bytes"},
    };
    // hostile_reverse_rows has 6,000 filled cells and some 40,000 characters.
    for (const Case& c : cases) {
        xlsx::SheetData sheet;
        QString error;
        EXPECT_FALSE(xlsx::readFirstWorksheet(fixture("hostile_reverse_rows.xlsx"), &sheet, &error, c.limits)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.what << ": " << error.toStdString();
    }
}
