/*
 * Fills an open club database with a demo club: club data, club map entries, feather colours,
 * lofts with clocks and pigeons, liberation sites with each loft's distance to each, and two flown
 * races with sun rows, clock times and pigeon entries. A fixed seed makes the random draws repeat
 * on every run; update and sync times come from the current clock. Pigeons are kept in a list as
 * they are inserted so each race can basket them, and distances are kept in a site-to-loft map for
 * the results. All inserts run inside one DbTransaction, committed after the last one.
 */
#include "demo_club.h"

#include "club_queries.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "feather_colour_table.h"
#include "flight_math.h"
#include "loft_clock_table.h"
#include "site_table.h"
#include "sunset_sunrise_table.h"

#include <QRandomGenerator>
#include <QVector>

#include <cmath>

namespace {

// A loft's coordinates are written with hundredths of a second, both in the loft table and when
// its distances are computed.
struct DemoLoft {
    const char* loftNo;
    const char* name;
    const char* street;
    const char* city;
    const char* postCode;
    double lon;   // decimal degrees, east
    double lat;   // decimal degrees, north
};

// Loft numbers ending in 3 or 8 (1003 and 1008) get a second clock.
const DemoLoft kLofts[] = {
    {"1001", "Jan de Vries", "Molenstraat 12", "Breda", "4811 GH", 4.7762, 51.5890},
    {"1002", "Piet Janssen", "Kerkweg 3", "Tilburg", "5038 AB", 5.0913, 51.5606},
    {"1003", "Marie Peeters", "Dorpsstraat 45", "Turnhout", "2300", 4.9447, 51.3226},
    {"1004", "Karel Willems", "Stationslei 8", "Herentals", "2200", 4.8321, 51.1766},
    {"1005", "Anna Claes", "Veldweg 21", "Geel", "2440", 4.9890, 51.1614},
    {"1006", "Tom Smeets", "Hoogstraat 77", "Eindhoven", "5611 KL", 5.4697, 51.4416},
    {"1007", "Lucas Maes", "Bosstraat 5", "Lier", "2500", 4.5700, 51.1311},
    {"1008", "Sofie Jacobs", "Lindelaan 30", "Mol", "2400", 5.1160, 51.1910},
    {"1009", "Henk Bakker", "Zuidwal 14", "Roosendaal", "4701 CD", 4.4650, 51.5308},
    {"1010", "Eva Mertens", "Parklaan 2", "Hasselt", "3500", 5.3378, 50.9307},
    {"1011", "Bram O'Neill", "Heideweg 9", "Oss", "5341 EF", 5.5180, 51.7650},
    {"1012", "Ruud Hendriks", "Brink 1", "Helmond", "5701 AA", 5.6611, 51.4793},
};

// Site coordinates are written in whole seconds.
struct DemoSite {
    const char* code;
    const char* name;
    const char* abbr;
    double lon;
    double lat;
};

// A liberation code is hexadecimal (the Races page takes 0-9 and A-F only, and the clocks
// receive the race code as hexadecimal bytes).
const DemoSite kSites[] = {
    {"1A01", "Quievrain", "QUIEV", 3.6833, 50.4000},
    {"1A02", "Noyon", "NOYON", 2.9990, 49.5810},
    {"1A03", "Orleans", "ORLNS", 1.9093, 47.9030},
    {"1A04", "Bourges", "BOURG", 2.3990, 47.0810},
};

// Coordinate text: hemisphere, three-digit degrees, "'", minutes ":" seconds, and for
// lofts "." and hundredths of a second.
QString coordinateText(double degrees, bool longitude, bool withHundredths)
{
    // Zero counts as east or north.
    const QChar hemisphere = longitude ? (degrees < 0 ? 'W' : 'E') : (degrees < 0 ? 'S' : 'N');
    // Rounded once, in the smallest unit written, so 59.99 seconds never shows as 60.
    const qint64 unitsPerSecond = withHundredths ? 100 : 1;
    // For example, 4.7762 east with hundredths gives 1719432 hundredths, which is 17194 seconds.
    // That yields 4 degrees, 46 minutes, 34 seconds and .32, so the text is "E004'46:34.32".
    const qint64 total = std::llround(std::fabs(degrees) * 3600.0 * unitsPerSecond);
    const qint64 secondsTotal = total / unitsPerSecond;
    const int d = int(secondsTotal / 3600);
    const int m = int(secondsTotal / 60 % 60);
    const int s = int(secondsTotal % 60);
    QString text = QString("%1%2'%3:%4").arg(hemisphere).arg(d, 3, 10, QChar('0')).arg(m, 2, 10, QChar('0'))
                       .arg(s, 2, 10, QChar('0'));
    if (withHundredths)
        text += QString(".%1").arg(int(total % unitsPerSecond), 2, 10, QChar('0'));
    return text;
}

QString hex8(QRandomGenerator& rng)
{
    // The 32-bit value is padded to eight hexadecimal digits and upper-cased. For example, 0x1F
    // becomes "0000001F".
    return QString("%1").arg(rng.generate(), 8, 16, QChar('0')).toUpper();
}

// A pigeon without an electronic ring keeps an empty eRing and uid and randomCode 0. The race loop
// skips it by its empty eRing.
struct DemoPigeon {
    QString loftNo;
    QString ringNo;
    QString eRing;
    QString uid;
    int randomCode = 0;
};

// meanSpeed is the centre of the speeds drawn for arrivals.
struct DemoRace {
    const char* site;
    QDate date;
    QTime liberation;
    int meanSpeed;   // metres per minute
};

} // namespace

void fillDemoClub(TdmLCXS& dm)
{
    // The fixed seed gives the same sequence of draws on each run. The draws happen in a fixed
    // order, so the data repeats.
    QRandomGenerator rng(20261211);
    const QDateTime now = QDateTime::currentDateTime();
    DbTransaction tx(dm);

    // The club ID VDC is reused in every race row and entry row.
    dm.insertRow("LCX_ClubData", {{"ClubID", "VDC"}, {"ClubName", "Volaro Demo Club"}, {"Street", "Duivenlaan 1"},
                                  {"City", "Breda"}, {"PostCode", "4811 AA"}, {"AssociationCode", "NPO"},
                                  {"Language", 0}, {"Mode", 0}, {"DBBackupDays", 7}});
    insertClubMap(dm, "VDC", "Volaro Demo Club");
    insertClubMap(dm, "NBF", "Noord-Brabant Fond");

    const char* colours[][2] = {{"BB", "Blue Bar"}, {"BC", "Blue Chequer"}, {"DC", "Dark Chequer"},
                                {"RC", "Red Chequer"}, {"MEA", "Mealy"}, {"GR", "Grizzle"},
                                {"PI", "Pied"}, {"WH", "White"}};
    // Pigeon colours are drawn with rng.bounded(8) from these eight codes.
    for (const auto& c : colours)
        insertFeatherColor(dm, c[0], c[1]);

    QVector<DemoPigeon> pigeons;
    // The serial is incremented before use, so the first clock gets one more than this value,
    // written as uppercase hexadecimal.
    int clockSerial = 0x46A00100;
    for (const DemoLoft& l : kLofts) {
        // The phone number is 10000000 plus up to 89999998, so it always has eight digits after
        // "06-".
        dm.insertRow("LCX_LoftData", {{"AssociationCode", "NPO"}, {"LoftNo", l.loftNo}, {"LoftName", l.name},
                                      {"Street", l.street}, {"City", l.city}, {"PostCode", l.postCode},
                                      {"PhoneNo", QString("06-%1").arg(10000000 + rng.bounded(89999999))},
                                      {"LoftLon", coordinateText(l.lon, true, true)},
                                      {"LoftLat", coordinateText(l.lat, false, true)},
                                      {"Notes", "Demo loft"}, {"UpdateTime", now}});
        const int clocks = QString(l.loftNo).endsWith('3') || QString(l.loftNo).endsWith('8') ? 2 : 1;
        for (int c = 0; c < clocks; ++c)
            dm.insertRow("LCX_LoftClocks", {{"LoftNo", l.loftNo}, {"ClockID", QString::number(++clockSerial, 16).toUpper()},
                                            {"LastSynchDate", now.addDays(-int(rng.bounded(40))).addSecs(-int(rng.bounded(36000)))},
                                            {"SynchStat", 0}});
        // Each loft gets 20 to 29 pigeons.
        const int count = 20 + int(rng.bounded(10));
        for (int i = 0; i < count; ++i) {
            // Pigeons 0, 3, 6 and so on carry ring year 2025; the others carry 2024.
            const int year = i % 3 == 0 ? 2025 : 2024;
            // The registration number is a seven-digit value from 1000000 to 9999998.
            const QString number = QString::number(1000000 + rng.bounded(8999999));
            DemoPigeon p;
            p.loftNo = l.loftNo;
            // For example, year 2025 with number 1234567 gives "NL251234567".
            p.ringNo = QString("NL%1%2").arg(year % 100, 2, 10, QChar('0')).arg(number);
            // Every fifth pigeon (i = 4, 9, ...) has no electronic ring. It gets ActiveStat false
            // and null E_Ring, UID, RandomCode and AssignDate.
            const bool electronic = i % 5 != 4;
            if (electronic) {
                p.eRing = hex8(rng);
                p.uid = hex8(rng);
                p.randomCode = int(rng.bounded(256));
            }
            // The creation date falls up to 119 days after 15 January of the ring year. AssignDate
            // comes 30 days later.
            const QDate created = QDate(year, 1, 15).addDays(int(rng.bounded(120)));
            // Only the first six pigeons of each loft get a team, lettered A to F.
            dm.insertRow("LCX_PigData",
                         {{"LoftNo", p.loftNo}, {"PRingNo", p.ringNo}, {"RCountry", "NL"}, {"RYear", QString::number(year)},
                          {"RRegNumber", number}, {"RRegLetter", ""}, {"Sex", rng.bounded(2) ? "C" : "H"},
                          {"ColorType", colours[rng.bounded(8)][0]}, {"ActiveStat", electronic},
                          {"SynchFlag", true}, {"Updatetime", now}, {"CreateDate", created},
                          {"E_Ring", electronic ? QVariant(p.eRing) : QVariant()},
                          {"UID", electronic ? QVariant(p.uid) : QVariant()},
                          {"RandomCode", electronic ? QVariant(p.randomCode) : QVariant()},
                          {"AssignDate", electronic ? QVariant(created.addDays(30)) : QVariant()},
                          {"Team", i < 6 ? QVariant(QString(QChar('A' + i))) : QVariant()}});
            // Insertion order matters, because each race baskets the first electronic pigeons of a
            // loft in this order.
            pigeons.append(p);
        }
    }

    // Sites and every loft's distance to each.
    QHash<QString, QHash<QString, int>> metres;   // site -> loft -> metres
    // The site coordinate texts are computed once per site and reused for the site row and for
    // every loft distance.
    for (const DemoSite& s : kSites) {
        const QString lon = coordinateText(s.lon, true, false);
        const QString lat = coordinateText(s.lat, false, false);
        insertSite(dm, SiteRow{s.code, s.name, s.abbr, lon, lat});
        for (const DemoLoft& l : kLofts) {
            // The distance comes from the same coordinate texts that are stored, so it matches
            // what the tables hold.
            const int m = club::LoftDistanceMetres(coordinateText(l.lon, true, true), coordinateText(l.lat, false, true), lon, lat);
            const club::StoredDistance d = club::DistanceFromMetres(m, club::DistanceUnit::Metric);
            // The map keeps the Yards field of the metric stored distance. The races use that
            // value as each loft's distance.
            metres[s.code][l.loftNo] = d.yards;
            dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", s.code}, {"LoftNo", l.loftNo}, {"Miles", d.miles}, {"Yards", d.yards}});
        }
    }

    // Two flown races, each loft basketing its electronic pigeons.
    const DemoRace races[] = {
        {"1A01", QDate(2026, 5, 16), QTime(8, 15), 1350},
        {"1A03", QDate(2026, 6, 13), QTime(6, 45), 1180},
    };
    // Each race looks up its site by code in kSites.
    for (const DemoRace& r : races) {
        const DemoSite* site = nullptr;
        for (const DemoSite& s : kSites)
            if (QLatin1String(s.code) == QLatin1String(r.site))
                site = &s;
        const QString raceCode = club::RaceCodeFor(site->code, r.date);
        const QDateTime liberation(r.date, r.liberation);
        dm.insertRow("LCX_RaceData", {{"ClubID", "VDC"}, {"LiberCode", site->code}, {"LiberSite", site->name},
                                      {"LiberSiteAbbr", site->abbr}, {"LiberDate", r.date}, {"LiberTime", r.liberation},
                                      {"LiberLon", coordinateText(site->lon, true, false)},
                                      {"LiberLat", coordinateText(site->lat, false, false)},
                                      {"Updatetime", now}, {"SynchFlag", true}, {"RaceCode", raceCode}});
        QVector<club::SunRow> sun;
        for (int day = 0; day < 3; ++day) {
            // Three sun rows are written per race, starting on the race day. Sunset falls at
            // 21:48, 21:49 and 21:50, and sunrise at 05:24, 05:23 and 05:22. The same rows go into
            // ComputeEntryResult.
            const club::SunRow row{r.date.addDays(day), QTime(21, 48 + day), QTime(5, 24 - day), site->name};
            sun.append(row);
            insertSunRow(dm, raceCode, SunTableRow{row.raceDate, row.sunSet, row.sunRise, row.location});
        }
        for (const DemoLoft& l : kLofts) {
            // Every loft has at least one clock, so value(0) finds one.
            const QString clockId = selectLoftClocks(dm, l.loftNo).value(0).clockId;   // the loft's first clock
            // The clock deviation is -3 to 3 seconds. It is stored as the gap between ULClockTime
            // and ULMasterTime and as each entry's TimeVari.
            const int deviation = int(rng.bounded(7)) - 3;
            // Clocks are loaded between 19:00 and 20:00 on the evening before the race and read
            // out between 20:00 and 21:00 on race day.
            const QDateTime loaded = QDateTime(r.date.addDays(-1), QTime(19, 0)).addSecs(rng.bounded(3600));
            const QDateTime master = QDateTime(r.date, QTime(20, 0)).addSecs(rng.bounded(3600));
            dm.insertRow("LCX_RaceClockTime", {{"LiberCode", site->code}, {"LiberDate", r.date}, {"LoftNo", l.loftNo},
                                               {"ClockID", clockId}, {"DLMarkedTime", loaded},
                                               {"ULMasterTime", master}, {"ULClockTime", master.addSecs(deviation)}});
            const int distance = metres[site->code][l.loftNo];
            int basketed = 0;
            for (const DemoPigeon& p : pigeons) {
                // basketed counts only this loft's electronic pigeons, because the increment runs
                // only after both earlier tests pass. The 13th and later pigeons are skipped, so
                // at most 12 are basketed per loft.
                if (p.loftNo != QLatin1String(l.loftNo) || p.eRing.isEmpty() || ++basketed > 12)
                    continue;
                // Marking starts 580 seconds before loading and adds 20 seconds per pigeon, so
                // pigeon 12 is marked 360 seconds before.
                QVariantMap entry{{"ClubID", "VDC"}, {"LiberCode", site->code}, {"LiberDate", r.date},
                                  {"PRingNo", p.ringNo}, {"RandomCode", p.randomCode}, {"ClockID", clockId},
                                  {"MarkedTime", loaded.addSecs(-600 + basketed * 20)}};
                // Most pigeons come home; a few are still out.
                if (rng.bounded(10) != 0) {
                    // The speed is 0.85 to 1.05 times the mean. For a mean of 1350 m/min, that is
                    // 1147.5 to 1417.5.
                    const double speed = r.meanSpeed * (0.85 + 0.2 * rng.generateDouble());
                    // For example, 120000 m at 1200 m/min takes 100 minutes, so a bird liberated
                    // at 08:15 arrives at 09:55.
                    const QDateTime arrival = liberation.addMSecs(qint64(distance / speed * 60000.0));
                    // The result uses the clock deviation, the sun rows and half-away-from-zero
                    // rounding.
                    const club::EntryResult res = club::ComputeEntryResult(distance, deviation, liberation, arrival, sun,
                                                                           club::Rounding::HalfAway);
                    entry.insert("BackTime", club::BackTimeText(arrival, true));
                    entry.insert("FlyTime", res.flyTime);
                    entry.insert("FlySpeed", res.flySpeed);
                    entry.insert("Dist", res.dist);
                    entry.insert("TimeVari", deviation);
                    entry.insert("UID_Real", p.uid);
                    // RealRandom is the random code as two uppercase hexadecimal digits. For
                    // example, 10 becomes "0A".
                    entry.insert("RealRandom", QString("%1").arg(p.randomCode, 2, 16, QChar('0')).toUpper());
                }
                // A pigeon still out is inserted too, without back time, fly time, speed or
                // distance.
                dm.insertRow("LCX_PigRaceData", entry);
            }
        }
    }
    // The commit runs only once every row above has been inserted.
    tx.commit();
}
