/*
 * Builds fixtures for the member-page benchmarks. makeClub writes a new SQLite club with two
 * feather colours, numbered lofts, zero to two clocks per loft and a set number of pigeons per
 * loft, all in one transaction. makePigeonWorkbook writes a one-sheet workbook with a header row
 * and one pigeon per row. Both take their loft numbers from loftNo. A workbook of n pigeons names
 * lofts 00001 up to loft (n-1)/100+1; makeClub creates those lofts only if it is given that many.
 */
#include "member_club_generator.h"

#include "db_backup.h"
#include "db_transaction.h"
#include "feather_colour_table.h"
#include "loft_clock_table.h"
#include "loft_table.h"
#include "pigeon_table.h"
#include "xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace bench_members {

namespace {

// Country codes are cycled by row index, i % 5, so row 7 gets "AU".
const char* const kCodes[] = {"BELG", "NL", "AU", "PL", "GB"};

// One-based and zero-padded to five digits: index 0 gives "00001" and index 41 gives "00042".
QString loftNo(int i)
{
    return QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
}

}  // namespace

std::unique_ptr<TdmLCXS> makeClub(const QString& folder, int lofts, int pigeonsPerLoft)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Volaro_Europe.mdb"));
    // An old file in the folder is deleted first, so calling this again on the same folder always
    // starts from an empty club.
    QFile::remove(file);
    QString error;
    if (!createSqliteClubDatabase(file, &error))
        throw std::runtime_error(error.toStdString());
    ConnectionSettings s;
    s.engine = DbEngine::SQLite;
    s.databaseFile = file;
    auto dm = std::make_unique<TdmLCXS>(s);
    if (!dm->isOpen())
        throw std::runtime_error(dm->openError().toStdString());
    const QDateTime now = QDateTime::currentDateTime();
    DbTransaction tx(*dm);
    insertFeatherColor(*dm, QStringLiteral("BL"), QStringLiteral("Blue"));
    insertFeatherColor(*dm, QStringLiteral("RC"), QStringLiteral("Red Check"));
    for (int l = 0; l < lofts; ++l) {
        LoftRow loft;
        loft.loftNo = loftNo(l);
        loft.loftName = QStringLiteral("Member %1").arg(l);
        loft.loftLon = QStringLiteral("E004'21:30.25");
        loft.loftLat = QStringLiteral("N050'51:10.50");
        insertLoft(*dm, loft, now);
        // Loft l gets l % 3 clocks. Each clock id is the loft index in six hex digits followed by
        // the clock index, so loft 26's second clock is "00001a1".
        for (int c = 0; c < l % 3; ++c)
            insertLoftClock(*dm, loft.loftNo, QStringLiteral("%1%2").arg(l, 6, 16, QLatin1Char('0')).arg(c));
        for (int p = 0; p < pigeonsPerLoft; ++p) {
            // The number runs across lofts, so every "BELG25" ring is unique. With 100 per loft,
            // loft 2's pigeon 5 gets 0000205. Sex alternates with p, colour BL goes to two of
            // every three pigeons, and only every fourth pigeon (p % 4 == 0) gets an electronic
            // ring of eight upper-case hex digits.
            const QString number = QStringLiteral("%1").arg(l * pigeonsPerLoft + p, 7, 10, QLatin1Char('0'));
            insertPigeon(*dm,
                         NewPigeon{loft.loftNo, QStringLiteral("BELG25") + number, QStringLiteral("BELG"),
                                   QStringLiteral("2025"), QString(), number, p % 2 ? QStringLiteral("H") : QStringLiteral("C"),
                                   p % 3 ? QStringLiteral("BL") : QString(), QString(), QString(),
                                   p % 4 ? QString() : QStringLiteral("%1").arg(p, 8, 16, QLatin1Char('0')).toUpper()},
                         now);
        }
    }
    tx.commit();
    return dm;
}

QString makePigeonWorkbook(const QString& folder, int pigeons)
{
    xlsx::WorkbookWriter book;
    const int sheet = book.addSheet(QStringLiteral("Sheet1"));
    // Zero-based columns 2 and 4 are RYear and RRegNumber in the header order below. They are
    // styled as text so zero-padded numbers such as "000042" keep their leading zeros.
    book.setColumn(sheet, 2, -1, xlsx::CellStyle::text());
    book.setColumn(sheet, 4, -1, xlsx::CellStyle::text());
    book.setRow(sheet, 0, {"LoftNo", "RCountry", "RYear", "RRegLetter", "RRegNumber", "Sex", "ColorType", "PRingNo", "E_Ring"});
    for (int i = 0; i < pigeons; ++i) {
        const QString code = QString::fromLatin1(kCodes[i % 5]);
        const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        // Half the rows carry their ring number in H, the other half are composed.
        const QString ring = i % 2 ? code + QStringLiteral("24") + number : QString();
        // Data starts on row 1, below the header. Each run of 100 rows shares a loft, and only
        // every seventh row, starting at row index 0, gets reg letter "AB".
        book.setRow(sheet, i + 1,
                    {loftNo(i / 100), code, QStringLiteral("2024"), i % 7 ? QString() : QStringLiteral("AB"), number,
                     i % 2 ? QStringLiteral("Hen") : QStringLiteral("Cock"), QStringLiteral("BL"), ring,
                     i % 3 ? QString() : QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')).toUpper()});
    }
    const QString path = QDir(folder).filePath(QStringLiteral("pigeons.xlsx"));
    QString error;
    if (!book.save(path, &error))
        throw std::runtime_error(error.toStdString());
    return path;
}

}  // namespace bench_members
