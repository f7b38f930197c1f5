// Every value of the demo club is one the program itself would accept: each is typed into
// the entry field of the page that keeps it (with that field's length, mask, upper case and
// key rules) and must come out unchanged; ring numbers are composed by the ring panel's rule,
// coordinates read by the distance computation.

#include "demo_evening.h"

#include "flight_math.h"
#include "raw_sql.h"
#include "ring_number.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Types the text into the field as a user would and returns what the field then holds.
QString typed(QLineEdit *field, const QString &text)
{
    field->setEnabled(true);
    field->clear();
    if (field->inputMask().isEmpty())
        QTest::keyClicks(field, text);
    else
        field->setText(text); // a mask takes its separators as typed
    return field->hasAcceptableInput() ? field->text() : QStringLiteral("<not acceptable: %1>").arg(field->text());
}

bool isHex(const QString &text, int length)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
    return text.size() == length && hex.match(text).hasMatch();
}

} // namespace

TEST_F(DemoEvening, EveryDemoRowPassesThePagesOwnEntryRules)
{
    using Row = QSqlQuery;

    // ---- Races page: liberation sites, races and clubs.
    QWidget *races = window->openPage(PageKind::Races);
    ASSERT_NE(races, nullptr);
    auto *code = find<QLineEdit>(races, "edtLibCode");
    auto *abbr = find<QLineEdit>(races, "edtlibSiteAbbriv");
    auto *site = find<QComboBox>(races, "combLibSite")->lineEdit();
    auto *lon = find<QLineEdit>(races, "medtRaceLon");
    auto *lat = find<QLineEdit>(races, "medtRaceLat");
    QHash<QString, QStringList> sites;
    int count = 0;
    for (Row q = RawSql::exec(*dm, "SELECT LiberCode, LiberSite, LiberSiteAbbr, LiberLon, LiberLat FROM LCX_LiberateSite");
         q.next(); ++count) {
        const QString c = q.value(0).toString();
        EXPECT_EQ(typed(code, c), c);
        EXPECT_EQ(typed(abbr, q.value(2).toString()), q.value(2).toString());
        EXPECT_EQ(typed(site, q.value(1).toString()), q.value(1).toString());
        EXPECT_EQ(typed(lon, q.value(3).toString()), q.value(3).toString());
        EXPECT_EQ(typed(lat, q.value(4).toString()), q.value(4).toString());
        EXPECT_TRUE(club::ParseCoordinate(q.value(3).toString()).ok) << c.toStdString();
        EXPECT_TRUE(club::ParseCoordinate(q.value(4).toString()).ok) << c.toStdString();
        sites[c] = {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
    }
    EXPECT_EQ(count, 4);
    count = 0;
    for (Row q = RawSql::exec(*dm, "SELECT LiberCode, LiberSite, LiberSiteAbbr, LiberLon, LiberLat, LiberDate, RaceCode, ClubID "
                          "FROM LCX_RaceData");
         q.next(); ++count) {
        const QString c = q.value(0).toString();
        ASSERT_TRUE(sites.contains(c)) << c.toStdString();
        EXPECT_EQ((QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()}),
                  sites[c]);
        // The race code is the liberation code and the date as mmdd, e.g. 1A03 on 13 June: 1A030613.
        EXPECT_EQ(q.value(6).toString(), c + q.value(5).toDate().toString("MMdd"));
        EXPECT_TRUE(isHex(q.value(6).toString(), 8)) << "the clocks take a race code as four bytes";
        EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_ClubMap WHERE ClubID = ?", {q.value(7)}).toInt(), 1);
    }
    EXPECT_EQ(count, 2);
    for (Row q = RawSql::exec(*dm, "SELECT ClubID, ClubName FROM LCX_ClubMap"); q.next();) {
        EXPECT_EQ(typed(find<QLineEdit>(races, "edtClubCode"), q.value(0).toString()), q.value(0).toString());
        EXPECT_EQ(typed(find<QLineEdit>(races, "edtClubNmae"), q.value(1).toString()), q.value(1).toString());
    }

    // ---- Member page: lofts, their clocks and their pigeons.
    QWidget *member = window->openPage(PageKind::Member);
    ASSERT_NE(member, nullptr);
    auto *loftNo = find<QLineEdit>(member, "edtSeriesNo");
    auto *loftLon = find<QLineEdit>(member, "medtLoftLon");
    auto *loftLat = find<QLineEdit>(member, "medtLoftLat");
    count = 0;
    for (Row q = RawSql::exec(*dm, "SELECT LoftNo, LoftName, LoftLon, LoftLat FROM LCX_LoftData"); q.next(); ++count) {
        EXPECT_EQ(typed(loftNo, q.value(0).toString()), q.value(0).toString());
        EXPECT_FALSE(q.value(1).toString().isEmpty());
        EXPECT_EQ(typed(loftLon, q.value(2).toString()), q.value(2).toString());
        EXPECT_EQ(typed(loftLat, q.value(3).toString()), q.value(3).toString());
        EXPECT_TRUE(club::ParseCoordinate(q.value(2).toString()).ok) << q.value(0).toString().toStdString();
        EXPECT_TRUE(club::ParseCoordinate(q.value(3).toString()).ok) << q.value(0).toString().toStdString();
        // Every loft has its distance to every site.
        EXPECT_EQ(value("SELECT COUNT(DISTINCT LiberCode) FROM LCX_LoftLibPointDist WHERE LoftNo = ?", {q.value(0)}).toInt(),
                  4);
    }
    EXPECT_EQ(count, 12);
    for (Row q = RawSql::exec(*dm, "SELECT LoftNo, ClockID FROM LCX_LoftClocks"); q.next();) {
        EXPECT_TRUE(isHex(q.value(1).toString(), 8)) << "a clock's device number: " << q.value(1).toString().toStdString();
        EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_LoftData WHERE LoftNo = ?", {q.value(0)}).toInt(), 1);
    }

    const QStringList countries = readIniValue(context.paths.iniFile(), "Parameter", "CountryRingCode").split(',');
    auto *letters = find<QLineEdit>(member, "edtRegLetter");
    auto *number = find<QLineEdit>(member, "edtRegNum");
    count = 0;
    for (Row q = RawSql::exec(*dm, "SELECT PRingNo, RCountry, RYear, RRegLetter, RRegNumber, Sex, ColorType, Team, E_Ring, UID, "
                          "RandomCode, LoftNo FROM LCX_PigData");
         q.next(); ++count) {
        const QString ring = q.value(0).toString();
        SCOPED_TRACE(ring.toStdString());
        EXPECT_TRUE(countries.contains(q.value(1).toString()));
        EXPECT_EQ(typed(letters, q.value(3).toString()), q.value(3).toString());
        EXPECT_EQ(typed(number, q.value(4).toString()), q.value(4).toString());
        const members::RingResult composed =
            members::composeRing({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
        EXPECT_TRUE(composed.ok) << composed.error.toStdString();
        EXPECT_EQ(composed.ringNo, ring);
        EXPECT_TRUE(q.value(5).toString() == "C" || q.value(5).toString() == "H");
        EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_FeatherColor WHERE ColorType = ?", {q.value(6)}).toInt(), 1);
        EXPECT_TRUE(QStringList({"", "A", "B", "C", "D", "E", "F"}).contains(q.value(7).toString()));
        if (!q.value(8).isNull()) { // a tied electronic ring: identity, UID and a code the reader holds
            EXPECT_TRUE(isHex(q.value(8).toString(), 8));
            EXPECT_TRUE(isHex(q.value(9).toString(), 8));
            EXPECT_GE(q.value(10).toInt(), 0);
            EXPECT_LE(q.value(10).toInt(), 255);
        }
        EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_LoftData WHERE LoftNo = ?", {q.value(11)}).toInt(), 1);
    }
    EXPECT_GT(count, 12 * 20);
    EXPECT_EQ(value("SELECT COUNT(*) FROM (SELECT UID FROM LCX_PigData WHERE UID IS NOT NULL GROUP BY UID "
                    "HAVING COUNT(*) > 1) d").toInt(), 0);
}
