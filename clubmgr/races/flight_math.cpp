/*
 * Holds the arithmetic behind race results: parsing coordinate text, loft distances by a flat
 * formula or on the WGS84 ellipsoid, conversion of metres into the stored units, flying time over
 * one or more days, speed, ranking, and the text forms of times and numbers. ParseCoordinate feeds
 * LoftDistanceMetres, and DistanceFromMetres splits its metres into the stored pair. FlyingSeconds
 * feeds FlySpeed and SecondsToFlyTime through ComputeEntryResult, and RankBySpeed orders the
 * resulting speeds. No state is kept between calls.
 */
#include "flight_math.h"

#include <GeographicLib/Geodesic.hpp>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>

namespace club {

namespace {

const QChar kDegree(0x00B0);
const QChar kAcute(0x00B4);

bool isIn(QChar c, const QString& set) { return set.contains(c); }

// Characters an untouched or half-filled entry mask holds besides the hemisphere letter.
bool isBlankMask(const QString& trimmed) {
    // A leading sign or hemisphere letter is skipped; everything after it must be a space,
    // apostrophe, colon or dot.
    int start = 0;
    if (!trimmed.isEmpty() && QStringLiteral("-ENSW").contains(trimmed.at(0).toUpper()))
        start = 1;
    for (int i = start; i < trimmed.size(); ++i)
        if (!QStringLiteral(" ':.").contains(trimmed.at(i))) return false;
    return true;
}

bool toNumber(const QString& field, double* out) {
    bool ok = false;
    // The C locale makes the decimal point a dot whatever the system language; infinite and NaN
    // results count as failures.
    const double v = QLocale::c().toDouble(field, &ok);
    if (!ok || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Wall-clock difference in seconds, milliseconds included; days count as 86400 s whatever
// the time zone does in between, as the club's published times are read off the clock face.
double wallClockSeconds(const QDateTime& from, const QDateTime& to) {
    // For example, 23:59:00.000 to 00:01:30.500 on the next day gives 86400000 + (90500 −
    // 86340000) ms, which is 150.5 s.
    const qint64 days = from.date().daysTo(to.date());
    const qint64 ms = days * 86400000LL +
                      (to.time().msecsSinceStartOfDay() - from.time().msecsSinceStartOfDay());
    return double(ms) / 1000.0;
}

int wholeSecondOfDay(const QTime& t) {
    if (!t.isValid()) return 0;
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

}  // namespace

CoordinateResult ParseCoordinate(const QString& text, CoordinateAxis axis) {
    CoordinateResult r;
    QString s = text.trimmed();
    // Empty or blank-mask text returns ok false with no error, so an unfilled entry produces no
    // message. The same happens when the second to fourth characters are 000.
    if (s.isEmpty() || isBlankMask(s)) return r;
    if (s.mid(1, 3) == QLatin1String("000")) return r;

    const QString signs = QStringLiteral("-ENSW");
    double sign = 1.0;
    QChar signChar;
    // A sign or hemisphere letter is taken from the front, or else from the end, and only one is
    // used; -, S and W make the value negative.
    if (signs.contains(s.at(0).toUpper())) {
        signChar = s.at(0).toUpper();
        s.remove(0, 1);
    } else if (signs.contains(s.at(s.size() - 1).toUpper())) {
        signChar = s.at(s.size() - 1).toUpper();
        s.chop(1);
    }
    if (signChar == QLatin1Char('-') || signChar == QLatin1Char('S') ||
        signChar == QLatin1Char('W'))
        sign = -1.0;

    // Only the degrees field may end at a degree sign, and only its separators may include an
    // acute accent. N51°30'15 splits into 51, 30 and 15.
    const QString degEnd = QStringLiteral(" ',:") + kDegree;
    const QString degSkip = QStringLiteral(" ,:") + kDegree + kAcute;
    const QString partEnd = QStringLiteral(" ',:") + kAcute;

    // Missing trailing fields stay 0, so 51 alone parses as 51 degrees. Text after the third
    // field's separator is never read.
    QString fields[3] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.0")};
    int pos = 0;
    for (int f = 0; f < 3 && pos < s.size(); ++f) {
        const QString& endSet = f == 0 ? degEnd : partEnd;
        const QString& skipSet = f == 0 ? degSkip : partEnd;
        int end = pos;
        while (end < s.size() && !isIn(s.at(end), endSet)) ++end;
        fields[f] = s.mid(pos, end - pos);
        if (end >= s.size()) {
            pos = s.size();
            break;
        }
        pos = end + 1;
        while (pos < s.size() && isIn(s.at(pos), skipSet)) ++pos;
    }

    static const char* const names[3] = {"degrees", "minutes", "seconds"};
    double values[3] = {0, 0, 0};
    for (int f = 0; f < 3; ++f) {
        // The first field that is not a number is the one named in the error.
        if (!toNumber(fields[f], &values[f])) {
            r.error = QStringLiteral("Invalid character in %1 field in string %2")
                          .arg(QLatin1String(names[f]), text);
            return r;
        }
    }
    // A field out of its range names that field; a whole value beyond the pole or the
    // date line names the degrees.
    if (axis == CoordinateAxis::FromLetter)
        axis = signChar == QLatin1Char('N') || signChar == QLatin1Char('S') ? CoordinateAxis::Latitude
                                                                            : CoordinateAxis::Longitude;
    // Without a hemisphere letter, FromLetter resolves to Longitude, giving a limit of 180. For
    // N51°30'15 the total is 51 + 30/60 + 15/3600 = 51.504167, which is under the limit of 90.
    const double limit = axis == CoordinateAxis::Latitude ? 90.0 : 180.0;
    const double degrees = values[0] + values[1] / 60.0 + values[2] / 3600.0;
    const bool inRange[3] = {values[0] >= 0 && degrees <= limit, values[1] >= 0 && values[1] < 60,
                             values[2] >= 0 && values[2] < 60};
    for (int f = 0; f < 3; ++f) {
        if (!inRange[f]) {
            r.error = QStringLiteral("Value out of range in %1 field in string %2").arg(QLatin1String(names[f]), text);
            return r;
        }
    }
    r.ok = true;
    r.degrees = sign * degrees;
    return r;
}

QString DistanceMethodName(DistanceMethod method) {
    return method == DistanceMethod::Ellipsoid ? QStringLiteral("WGS84 ellipsoid") : QStringLiteral("club formula");
}

double EllipsoidMetres(double lat1, double lon1, double lat2, double lon2) {
    double s12 = 0.0;
    // Inverse solves the geodesic between the two points, and s12 receives its length in metres.
    GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12);
    return s12;
}

int LoftDistanceMetres(const QString& loftLon, const QString& loftLat, const QString& liberLon,
                       const QString& liberLat, QStringList* errors, DistanceMethod method) {
    if (loftLat.startsWith(QLatin1Char(' '))) return 0;
    const QString* texts[4] = {&loftLat, &loftLon, &liberLat, &liberLon};
    double v[4] = {0, 0, 0, 0};
    bool allOk = true;
    // All four texts are parsed before giving up, so each bad one adds its own message.
    for (int i = 0; i < 4; ++i) {
        const CoordinateResult c =
            ParseCoordinate(*texts[i], i % 2 == 0 ? CoordinateAxis::Latitude : CoordinateAxis::Longitude);
        if (!c.ok) {
            allOk = false;
            if (errors && !c.error.isEmpty()) errors->append(c.error);
        }
        v[i] = c.degrees;
    }
    if (!allOk) return 0;
    if (method == DistanceMethod::Ellipsoid) {
        // The result is truncated to whole metres; a non-finite value or one beyond int range
        // gives 0.
        const double metres = std::trunc(EllipsoidMetres(v[0], v[1], v[2], v[3]));
        if (!std::isfinite(metres) || metres > double(INT_MAX)) return 0;
        return int(metres);
    }

    // The latitude difference and the longitude difference form the sides of a right triangle in
    // kilometres. The longitude side is shrunk by the mean cosine of the two latitudes, and the
    // hypotenuse is turned into whole metres.
    const double k = 3.141592654 / 180.0;
    const double phiL = v[0], lamL = v[1], phiR = v[2], lamR = v[3];
    const double dy = 110.9481458 * (phiL - phiR);
    const double dx =
        (111.3200144 * std::cos(phiL * k) + 111.3200144 * std::cos(phiR * k)) / 2.0 * (lamL - lamR);
    const double metres = std::trunc(std::sqrt(dx * dx + dy * dy) * 1000.0);
    if (!std::isfinite(metres) || metres > double(INT_MAX)) return 0;
    return int(metres);
}

DistanceUnit DistanceUnitFromMode(int mode) {
    return mode == 1 ? DistanceUnit::Imperial : DistanceUnit::Metric;
}

StoredDistance DistanceFromMetres(int metres, DistanceUnit unit) {
    StoredDistance d;
    if (unit == DistanceUnit::Imperial) {
        // Yards holds the whole distance in the small unit, not a remainder after the miles. 5000
        // m gives 3 miles and 5468 yards in imperial, and 5 and 5000 in metric.
        d.miles = int(std::trunc(metres / 1609.344));
        d.yards = int(std::trunc(metres / 0.9144));
    } else {
        d.miles = metres / 1000;
        d.yards = metres;
    }
    return d;
}

long long RoundHalfAway(double x) {
    const double whole = std::trunc(x);
    // Adds 1 when the fraction is at least a half, and subtracts 1 when it is at least a half
    // below zero: 2.5 gives 3, 2.49 gives 2, and −2.5 gives −3.
    return (long long)whole + (long long)std::trunc(2.0 * (x - whole));
}

long long ApplyRounding(double x, Rounding r) {
    return r == Rounding::HalfAway ? RoundHalfAway(x) : (long long)std::trunc(x);
}

long long FlyingSeconds(long long deviation, const QDateTime& liberation, const QDateTime& arrival,
                        const QVector<SunRow>& sunRows, Rounding rounding) {
    const int dayL = liberation.date().dayOfYear();
    const int dayA = arrival.date().dayOfYear();
    double s = 0.0;
    if (dayL == dayA) {
        s = wallClockSeconds(liberation, arrival);
    } else {
        const int arrivalTod = wholeSecondOfDay(arrival.time());
        const int liberationTod = wholeSecondOfDay(liberation.time());
        // Across days only daylight counts. Liberation at 06:00 with sunset at 21:00, then arrival
        // at 08:00 the next day with sunrise at 05:00, gives 15 h + 3 h = 64800 s. Rows after the
        // arrival day add nothing.
        for (const SunRow& row : sunRows) {
            const int dayR = row.raceDate.dayOfYear();
            if (dayR == dayA)
                s += arrivalTod - wholeSecondOfDay(row.sunRise);
            else if (dayR < dayA && dayR == dayL)
                s += wholeSecondOfDay(row.sunSet) - liberationTod;
            else if (dayR < dayA)
                s += wholeSecondOfDay(row.sunSet) - wholeSecondOfDay(row.sunRise);
        }
    }
    // A zero or negative time gives 0; otherwise the deviation is subtracted after rounding.
    if (s <= 0.0) return 0;
    return ApplyRounding(s, rounding) - deviation;
}

QString SecondsToFlyTime(long long seconds) {
    const long long hours = seconds / 3600;
    // Fields are not zero-padded, so 3725 s gives 1:2:5.
    const long long minutes = seconds / 60 - hours * 60;
    const long long secs = seconds % 60;
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes).arg(secs);
}

double RoundTo3(double x) { return QString::number(x, 'f', 3).toDouble(); }

double FlySpeed(long long distance, long long seconds) {
    if (distance < 1 || seconds < 1) return 0.0;
    // Gives distance per minute to three decimals: 100000 over 3600 s gives 1666.667.
    return RoundTo3(double(distance) * 60.0 / double(seconds));
}

EntryResult ComputeEntryResult(int distance, long long deviation, const QDateTime& liberation,
                               const QDateTime& arrival, const QVector<SunRow>& sunRows,
                               Rounding rounding) {
    EntryResult r;
    r.seconds = FlyingSeconds(deviation, liberation, arrival, sunRows, rounding);
    r.flyTime = SecondsToFlyTime(r.seconds);
    r.flySpeed = FlySpeed(distance, r.seconds);
    r.dist = distance;
    return r;
}

QVector<int> PositionsOfSortedSpeeds(const QVector<double>& sortedSpeeds) {
    QVector<int> pos(sortedSpeeds.size());
    for (int i = 0; i < sortedSpeeds.size(); ++i)
        pos[i] = (i > 0 && !(sortedSpeeds[i] < sortedSpeeds[i - 1])) ? pos[i - 1] : i + 1;
    return pos;
}

QVector<int> OrderBySpeedDescending(const QVector<double>& speeds) {
    QVector<int> order(speeds.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    // stable_sort keeps equal speeds in their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&speeds](int a, int b) { return speeds[a] > speeds[b]; });
    return order;
}

SpeedRanking RankBySpeed(const QVector<double>& speeds) {
    SpeedRanking r;
    r.order = OrderBySpeedDescending(speeds);
    QVector<double> sorted;
    sorted.reserve(r.order.size());
    for (int i : r.order) sorted.append(speeds[i]);
    r.positions = PositionsOfSortedSpeeds(sorted);
    return r;
}

QString RaceCodeFor(const QString& liberCode, const QDate& liberDate) {
    return liberCode + liberDate.toString(QStringLiteral("MMdd"));
}

QDateTime ParseBackTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[/-](\d{1,2})[/-](\d{1,2})[ T](\d{1,2}):(\d{1,2}):(\d{1,2})(?:\.(\d{1,3})\d*)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    // Text that does not match, or that names an impossible date or time, gives a null QDateTime.
    if (!m.hasMatch()) return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QString msText = m.captured(7);
    while (!msText.isEmpty() && msText.size() < 3) msText.append(QLatin1Char('0'));
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                  msText.isEmpty() ? 0 : msText.toInt());
    if (!d.isValid() || !t.isValid()) return {};
    // Wall-clock fields only: UTC keeps a moment inside a daylight-saving gap as written.
    return QDateTime(d, t, Qt::UTC);
}

QString BackTimeText(const QDateTime& moment, bool withMilliseconds) {
    return moment.toString(withMilliseconds ? QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

namespace {
QString groupDigits(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a group of three counted from the right, so
        // 1234567 becomes 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out.append(QLatin1Char(','));
        out.append(digits.at(i));
    }
    return out;
}
}  // namespace

QString GroupedInteger(long long value) {
    const bool neg = value < 0;
    // Negating in unsigned arithmetic also covers the most negative long long.
    const unsigned long long mag = neg ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    return (neg ? QStringLiteral("-") : QString()) + groupDigits(QString::number(mag));
}

QString SpeedText(double speed) {
    if (speed == 0.0) return {};
    QString fixed = QString::number(std::fabs(speed), 'f', 3);
    const int dot = fixed.indexOf(QLatin1Char('.'));
    QString text = (speed < 0 ? QStringLiteral("-") : QString()) + groupDigits(fixed.left(dot)) +
                   fixed.mid(dot);
    // The text is padded on the left to 8 characters and longer text is kept whole: 12.5 gives two
    // spaces before 12.500, and 1234.5 gives 1,234.500.
    return text.rightJustified(8, QLatin1Char(' '));
}

}  // namespace club
