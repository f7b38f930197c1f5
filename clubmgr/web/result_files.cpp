/*
 * Writes a race result and a combined result as CSV and JSON bytes in UTF-8. CSV rows are joined
 * by hand with CRLF line ends and csvText for the text fields. JSON is built as a QJsonObject and
 * written indented. Both formats take speed from speedText, so the JSON carries the same
 * three-decimal value as the CSV. A missing race distance becomes an empty CSV field or a JSON
 * null.
 */
#include "result_files.h"

#include "web_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace club::web {
namespace {

// Stamp used for made and lastReadOut: date and time to the second, with no zone written.
const QString kStamp = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Always three decimals, rounded: 1234.5 gives "1234.500" and 987.65432 gives "987.654".
QString speedText(double speed) { return QString::number(speed, 'f', 3); }

void insertUnits(QJsonObject& o, bool imperial)
{
    // The caller picks the units: resultJson from the club mode (1 is imperial), combinedJson from
    // the result's DistanceUnit.
    o.insert(QStringLiteral("distanceUnit"), imperial ? QStringLiteral("yds") : QStringLiteral("m"));
    o.insert(QStringLiteral("speedUnit"), imperial ? QStringLiteral("yds/min") : QStringLiteral("m/min"));
}

}  // namespace

QByteArray resultCsv(const RaceResultData& data)
{
    QString t = QStringLiteral("position,loftNo,member,ringNo,pigeon,arrival,flyingTime,distance,speed\r\n");
    // Reserves about 120 characters per row, so a big result does not keep regrowing the string.
    t.reserve(data.result.rows.size() * 120 + t.size());
    for (const ResultRow& r : data.result.rows) {
        const raceq::ResultEntry& e = r.entry;
        // Fields follow the header's order. A null distance leaves an empty field, so such a row
        // ends with the flying time, two commas and the speed.
        t += QString::number(r.pos) + QLatin1Char(',') + csvText(e.loftNo) + QLatin1Char(',') + csvText(e.loftName) +
             QLatin1Char(',') + csvText(e.pRingNo) + QLatin1Char(',') + csvText(PigeonText(e)) + QLatin1Char(',') +
             csvText(e.backTime) + QLatin1Char(',') + csvText(e.flyTime) + QLatin1Char(',') +
             (e.dist.isNull() ? QString() : QString::number(e.dist.toLongLong())) + QLatin1Char(',') +
             speedText(r.speed) + QStringLiteral("\r\n");
    }
    // QString::toUtf8 writes no byte order mark.
    return t.toUtf8();
}

QByteArray resultJson(const RaceResultData& data, int mode, const QDateTime& made)
{
    const SiteRace& race = data.race;
    QJsonObject o;
    o.insert(QStringLiteral("raceCode"), race.raceCode);
    o.insert(QStringLiteral("clubId"), race.clubId);
    o.insert(QStringLiteral("liberCode"), race.liberCode);
    o.insert(QStringLiteral("site"), race.liberSite);
    o.insert(QStringLiteral("date"), race.liberDate.toString(Qt::ISODate));
    // A race without a liberation time gets null rather than an empty string.
    o.insert(QStringLiteral("liberationTime"),
             race.liberTime.isValid() ? QJsonValue(race.liberTime.toString(QStringLiteral("HH:mm:ss"))) : QJsonValue());
    // Any mode other than 1 gives metric units.
    insertUnits(o, mode == 1);
    o.insert(QStringLiteral("membersSent"), data.result.counts.members);
    o.insert(QStringLiteral("birdsSent"), data.result.counts.birdsSent);
    // birdsClocked comes from the result's own count, whereas the combined JSON counts its rows.
    o.insert(QStringLiteral("birdsClocked"), data.result.clocked());
    // True while fewer clocks have been read than there are, as ClockState::provisional() decides.
    o.insert(QStringLiteral("provisional"), data.clocks.provisional());
    o.insert(QStringLiteral("clocks"), data.clocks.read.clocks);
    o.insert(QStringLiteral("clocksRead"), data.clocks.read.read);
    o.insert(QStringLiteral("lastReadOut"), data.clocks.read.lastReadOut.isValid()
                                                ? QJsonValue(data.clocks.read.lastReadOut.toString(kStamp))
                                                : QJsonValue());
    o.insert(QStringLiteral("made"), made.toString(kStamp));
    QJsonArray rows;
    for (const ResultRow& r : data.result.rows) {
        const raceq::ResultEntry& e = r.entry;
        QJsonObject row;
        row.insert(QStringLiteral("position"), r.pos);
        row.insert(QStringLiteral("loftNo"), e.loftNo);
        row.insert(QStringLiteral("member"), e.loftName);
        row.insert(QStringLiteral("ringNo"), e.pRingNo);
        row.insert(QStringLiteral("pigeon"), PigeonText(e));
        row.insert(QStringLiteral("arrival"), e.backTime);
        row.insert(QStringLiteral("flyingTime"), e.flyTime);
        row.insert(QStringLiteral("distance"), e.dist.isNull() ? QJsonValue() : QJsonValue(e.dist.toLongLong()));
        // Speed goes through the three-decimal text and back, so 1234.56789 is written as
        // 1234.568, the same number as in result.csv.
        row.insert(QStringLiteral("speed"), speedText(r.speed).toDouble());
        rows.append(row);
    }
    o.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QByteArray combinedCsv(const federation::CombinedResult& result)
{
    QString t = QStringLiteral("position,club,loftNo,member,ringNo,pigeon,flyingTime,distance,speed\r\n");
    // Unlike resultCsv there is no arrival field, and the distance is always written as a number,
    // never left empty.
    for (const federation::CombinedRow& r : result.rows)
        t += QString::number(r.pos) + QLatin1Char(',') + csvText(r.club) + QLatin1Char(',') + csvText(r.loftNo) +
             QLatin1Char(',') + csvText(r.member) + QLatin1Char(',') + csvText(r.pRingNo) + QLatin1Char(',') +
             csvText(r.pigeon) + QLatin1Char(',') + csvText(r.flyTime) + QLatin1Char(',') + QString::number(r.dist) +
             QLatin1Char(',') + speedText(r.speed) + QStringLiteral("\r\n");
    return t.toUtf8();
}

QByteArray combinedJson(const federation::CombinedResult& result, const QDateTime& made)
{
    QJsonObject o;
    o.insert(QStringLiteral("raceCode"), result.raceCode());
    o.insert(QStringLiteral("liberCode"), result.liberCode);
    o.insert(QStringLiteral("site"), result.liberSite);
    o.insert(QStringLiteral("date"), result.liberDate.toString(Qt::ISODate));
    o.insert(QStringLiteral("liberationTime"), result.liberTime.isValid()
                                                   ? QJsonValue(result.liberTime.toString(QStringLiteral("HH:mm:ss")))
                                                   : QJsonValue());
    // Imperial only for DistanceUnit::Imperial; anything else is metric.
    insertUnits(o, result.unit == DistanceUnit::Imperial);
    o.insert(QStringLiteral("distanceMethod"), DistanceMethodName(result.method));
    o.insert(QStringLiteral("clubs"), QJsonArray::fromStringList(result.clubs));
    o.insert(QStringLiteral("birdsSent"), result.birdsSent);
    // There is one row per clocked pigeon, so the clocked count is the row count.
    o.insert(QStringLiteral("birdsClocked"), int(result.rows.size()));
    o.insert(QStringLiteral("made"), made.toString(kStamp));
    QJsonArray rows;
    for (const federation::CombinedRow& r : result.rows) {
        QJsonObject row;
        row.insert(QStringLiteral("position"), r.pos);
        row.insert(QStringLiteral("club"), r.club);
        row.insert(QStringLiteral("loftNo"), r.loftNo);
        row.insert(QStringLiteral("member"), r.member);
        row.insert(QStringLiteral("ringNo"), r.pRingNo);
        row.insert(QStringLiteral("pigeon"), r.pigeon);
        row.insert(QStringLiteral("flyingTime"), r.flyTime);
        row.insert(QStringLiteral("distance"), r.dist);
        row.insert(QStringLiteral("speed"), speedText(r.speed).toDouble());
        rows.append(row);
    }
    o.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

}  // namespace club::web
