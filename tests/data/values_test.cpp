/*
 * Tests how date, time and number values are stored and read back on each database engine, and how
 * the db_values helpers convert them. ValuesTest runs once per engine: it inserts rows with
 * dm().insertRow and reads them back through RawSql, so every value passes through the engine. The
 * DbValues tests check the text forms toDbValue binds and the forms dbDateTime parses. With TZ
 * pinned, they also check how local times map across daylight-saving changes and what
 * pinLocalTimeZone leaves in TZ.
 */
#include "engine_param.h"
#include "raw_sql.h"

#include "db_values.h"

#include <ctime>

namespace {

// An empty subclass gives the engine-parameterized suite its own name; dm() comes from EngineTest.
class ValuesTest : public EngineTest {};

TEST_P(ValuesTest, DateTimesComeBackAsStored)
{
    // The 250 ms part checks that sub-second precision survives storage.
    const QDateTime marked(QDate(2026, 8, 19), QTime(7, 5, 9, 250));
    dm().insertRow("LCX_PigRaceData", {{"PRingNo", "R1"}, {"LiberDate", QDate(2026, 8, 19)}, {"MarkedTime", marked},
                                       {"FlySpeed", 1427.615}, {"TimeVari", -3}, {"RandomCode", 255}});
    dm().insertRow("LCX_RaceData", {{"LiberCode", "AB12"}, {"LiberDate", QDate(2026, 3, 5)}, {"LiberTime", QTime(6, 30, 15)},
                                    {"SynchFlag", true}});
    // BackTime is never inserted, so it must come back null.
    QSqlQuery q = RawSql::exec(dm(), "SELECT LiberDate, MarkedTime, FlySpeed, TimeVari, RandomCode, BackTime FROM LCX_PigRaceData");
    ASSERT_TRUE(q.next());
    // Dates and times are read through dbDate, dbDateTime and dbTime rather than through
    // QVariant's own conversions.
    EXPECT_EQ(dbDate(q.value(0)), QDate(2026, 8, 19));
    EXPECT_EQ(dbDateTime(q.value(1)), marked);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1427.615);
    EXPECT_EQ(q.value(3).toInt(), -3);
    EXPECT_EQ(q.value(4).toInt(), 255);
    EXPECT_TRUE(q.value(5).isNull());
    q = RawSql::exec(dm(), "SELECT LiberTime, SynchFlag FROM LCX_RaceData");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(dbTime(q.value(0)), QTime(6, 30, 15));
    EXPECT_TRUE(q.value(1).toBool());
}

// Two races at one site on the same day of different years share the race code; the
// date tells them apart, and the "mmdd" form gives the race code.
TEST_P(ValuesTest, RacesAreSelectedByDateValue)
{
    // Two rows fall on the same month and day in different years, with a third on the next day.
    // One is inserted as a midnight QDateTime, so a date-time value must still match a date
    // comparison.
    for (int year : {2025, 2026})
        dm().insertRow("LCX_PigRaceData", {{"LiberCode", "AB12"}, {"LiberDate", QDateTime(QDate(year, 3, 5), QTime(0, 0))},
                                           {"PRingNo", QString("R%1").arg(year)}});
    dm().insertRow("LCX_PigRaceData", {{"LiberCode", "AB12"}, {"LiberDate", QDate(2026, 3, 6)}, {"PRingNo", "Rnext"}});

    // sqlDateOf gives each engine's expression for the date part of the column, so it compares
    // equal to a bound QDate.
    const QString byDate = "SELECT PRingNo FROM LCX_PigRaceData WHERE LiberCode = ? AND " + dm().sqlDateOf("LiberDate") + " = ?";
    EXPECT_EQ(RawSql::scalar(dm(), byDate, {"AB12", QDate(2026, 3, 5)}).toString(), "R2026");
    EXPECT_EQ(RawSql::scalar(dm(), byDate, {"AB12", QDate(2025, 3, 5)}).toString(), "R2025");

    // The code is concatenated with the month-day form: "AB12" plus "0305" matches both years
    // (count 2), while "AB120306" matches only the next-day row.
    const QString byCode = "SELECT count(*) FROM LCX_PigRaceData WHERE LiberCode || " + dm().sqlMonthDay("LiberDate") + " = ?";
    EXPECT_EQ(RawSql::scalar(dm(), byCode, {"AB120305"}).toInt(), 2);
    EXPECT_EQ(RawSql::scalar(dm(), byCode, {"AB120306"}).toInt(), 1);

    // A range of whole days works on both engines too.
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT count(*) FROM LCX_PigRaceData WHERE LiberDate >= ? AND LiberDate < ?",
                          {QDate(2026, 3, 5), QDate(2026, 3, 6)}).toInt(), 1);
}

// Runs ValuesTest once on each engine the macro lists.
INSTANTIATE_ON_ENGINES(ValuesTest);

TEST(DbValues, BoundFormsAndReading)
{
    // Date-times become ISO text with milliseconds and dates become date text. A lone time is
    // joined to the fixed day shown. An invalid date-time binds as null, and other types pass
    // through unchanged.
    EXPECT_EQ(toDbValue(QDateTime(QDate(2014, 8, 19), QTime(7, 5, 9, 250))).toString(), "2014-08-19T07:05:09.250");
    EXPECT_EQ(toDbValue(QDate(2014, 8, 19)).toString(), "2014-08-19");
    EXPECT_EQ(toDbValue(QTime(21, 0)).toString(), "1899-12-30T21:00:00.000");
    EXPECT_TRUE(toDbValue(QDateTime()).isNull());
    EXPECT_EQ(toDbValue(42), QVariant(42));

    // dbDateTime accepts a "T" or a space as separator, optional milliseconds, and a date alone
    // (read as midnight). Null, empty and unparsable input give an invalid value.
    EXPECT_EQ(dbDateTime(QString("2014-08-19T07:05:09.250")), QDateTime(QDate(2014, 8, 19), QTime(7, 5, 9, 250)));
    EXPECT_EQ(dbDateTime(QString("2014-08-19 07:05:09")), QDateTime(QDate(2014, 8, 19), QTime(7, 5, 9)));
    EXPECT_EQ(dbDateTime(QString("2014-08-19")), QDateTime(QDate(2014, 8, 19), QTime(0, 0)));
    EXPECT_FALSE(dbDateTime(QVariant()).isValid());
    EXPECT_FALSE(dbDateTime(QString("")).isValid());
    EXPECT_FALSE(dbDateTime(QString("garbage")).isValid());
}

// The time zone named for the program's run: the local fields written are those of the
// zone, across both daylight-saving changes; pinLocalTimeZone names /etc/localtime only
// when TZ is unset. Worked by hand for Brussels (CET, CEST from 2026-03-29 01:00 UTC to
// 2026-10-25 01:00 UTC).
TEST(DbValues, LocalTimesFollowTheZone)
{
    // Whether TZ was set is kept separately from its value, so the end can either restore it or
    // unset it.
    const QByteArray saved = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Brussels");
    // tzset makes the C library re-read TZ before any conversion runs.
    tzset();
    // Trace: 00:30 UTC is 01:30 at +1 h. An hour later the zone is at +2 h, so 01:30 UTC is 03:30.
    // In autumn, 00:30 UTC at +2 h and 01:30 UTC at +1 h both give 02:30, so the local fields
    // repeat.
    const struct {
        QDateTime value;
        const char* stored;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC), "2026-03-29T01:30:00.000"},   // CET
        {QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC), "2026-03-29T03:30:00.000"},   // CEST
        {QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC), "2026-10-25T02:30:00.000"},  // CEST
        {QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC), "2026-10-25T02:30:00.000"},  // CET again
        {QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0, 5)), "2026-07-01T12:00:00.005"},       // local as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDbValue(c.value).toString(), c.stored) << c.stored;
        // Reading back must give the same first 23 characters, the full ISO form with
        // milliseconds.
        EXPECT_EQ(dbDateTime(QString(c.stored)).toString(Qt::ISODateWithMs), QString(c.stored).left(23)) << c.stored;
    }
    // Summer offset is 7200 seconds and winter offset 3600.
    EXPECT_EQ(dbDateTime(QString("2026-07-01T12:00:00.000")).offsetFromUtc(), 7200);
    EXPECT_EQ(dbDateTime(QString("2026-01-01T12:00:00.000")).offsetFromUtc(), 3600);

    // While TZ is set, pinLocalTimeZone leaves it alone; once TZ is unset, it writes
    // ":/etc/localtime".
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), "Europe/Brussels");
    qunsetenv("TZ");
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");

    // Restores TZ as it was and calls tzset so later tests see the original zone.
    if (wasSet)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace
