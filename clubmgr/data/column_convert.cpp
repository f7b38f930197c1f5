/*
 * Converts values read from either engine into the type a club column expects, and renders them as
 * engine-independent text for copy checksums. convertForColumn does the typed conversion;
 * canonicalText builds on it, and isStoredDateTimeText lets date-time text already in stored form
 * pass unchanged.
 */
#include "column_convert.h"

#include "db_values.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {

// A null carrying the column's type, so the bound null has that type rather than none.
QVariant typedNull(ColumnType type)
{
    switch (type) {
    case ColumnType::Boolean: return QVariant(QMetaType::fromType<bool>());
    case ColumnType::Integer:
    case ColumnType::Small: return QVariant(QMetaType::fromType<qlonglong>());
    case ColumnType::Float: return QVariant(QMetaType::fromType<double>());
    default: return QVariant(QMetaType::fromType<QString>());
    }
}

bool toBool(const QVariant& v, bool* out)
{
    if (v.metaType().id() == QMetaType::Bool) {
        *out = v.toBool();
        return true;
    }
    const QString t = v.toString().trimmed().toLower();
    bool isNumber = false;
    const double n = t.toDouble(&isNumber);
    // Any number counts, with zero as no and every other value as yes: "-1" and "2" give true,
    // "0.0" gives false.
    if (isNumber) {
        *out = n != 0;   // Access wrote yes as -1
        return true;
    }
    if (t == "true" || t == "t" || t == "yes" || t == "y") {
        *out = true;
        return true;
    }
    if (t == "false" || t == "f" || t == "no" || t == "n") {
        *out = false;
        return true;
    }
    return false;
}

} // namespace

bool convertForColumn(ColumnType type, const QVariant& value, QVariant* out, QString* error)
{
    // Blank text becomes null for every kind but Text and Memo, where an empty or spaces-only
    // string is kept as text.
    const bool blank = value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty());
    if (value.isNull() || (blank && type != ColumnType::Text && type != ColumnType::Memo)) {
        *out = typedNull(type);
        return true;
    }
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        *out = value.toString();
        return true;
    case ColumnType::Boolean: {
        bool b = false;
        if (!toBool(value, &b)) {
            *error = QString("\"%1\" is not a yes/no value").arg(value.toString());
            return false;
        }
        *out = b;
        return true;
    }
    case ColumnType::Integer:
    case ColumnType::Small: {
        bool ok = false;
        // A floating value skips the integer read and is judged by the whole-number test below.
        const bool floating = value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
        qlonglong n = floating ? 0 : value.toLongLong(&ok);
        if (!ok) {
            // Numbers written as 12.0 by some tools are still whole numbers; 1.5 is not.
            const double d = value.toDouble(&ok);
            // The 9e18 bound keeps the cast inside the 64-bit range; e.g. "12.0" gives 12, while
            // "1.5" and 1e19 are refused.
            ok = ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18;
            n = static_cast<qlonglong>(d);
        }
        if (!ok) {
            *error = QString("\"%1\" is not a whole number").arg(value.toString());
            return false;
        }
        *out = n;
        return true;
    }
    case ColumnType::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Infinite and not-a-number results are refused as well as unreadable text.
        if (!ok || !std::isfinite(d)) {
            *error = QString("\"%1\" is not a number").arg(value.toString());
            return false;
        }
        *out = d;
        return true;
    }
    case ColumnType::DateTime: {
        const QDateTime dt = dbDateTime(value);
        if (!dt.isValid()) {
            *error = QString("\"%1\" is not a date and time").arg(value.toString());
            return false;
        }
        *out = dt;
        return true;
    }
    }
    return false;
}

bool isStoredDateTimeText(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString s = value.toString();
    static const char shape[] = "dddd-dd-ddTdd:dd:dd.ddd";
    // The fixed length of 23 lets each position be checked against the shape: a 'd' must be a
    // digit, and every other character must match exactly.
    if (s.size() != 23)
        return false;
    for (int i = 0; i < 23; ++i) {
        const char16_t c = s[i].unicode();
        if (shape[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(shape[i]))
            return false;
    }
    auto num = [&s](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i)
            n = n * 10 + (s[i].unicode() - u'0');
        return n;
    };
    // The digits must also form a real date and time, so a 30th of February or an hour of 25 is
    // refused.
    return QDate::isValid(num(0, 4), num(5, 2), num(8, 2)) && QTime::isValid(num(11, 2), num(14, 2), num(17, 2), num(20, 3));
}

QString canonicalText(ColumnType type, const QVariant& value)
{
    if (type == ColumnType::DateTime && isStoredDateTimeText(value))
        return value.toString();
    QVariant v;
    QString ignored;
    if (!convertForColumn(type, value, &v, &ignored))
        return "\x02" + value.toString();   // unconvertible values still count, as themselves
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (type) {
    case ColumnType::Boolean: return v.toBool() ? "1" : "0";
    case ColumnType::Integer:
    case ColumnType::Small: return QString::number(v.toLongLong());
    // Fifteen significant digits give one spelling per double: 0.1 read as 0.1 or as
    // 0.10000000000000001 prints "0.1" either way.
    case ColumnType::Float: return QString::number(v.toDouble(), 'g', 15);
    // Date-times print with milliseconds in the same pattern isStoredDateTimeText accepts, so both
    // paths give the same text.
    case ColumnType::DateTime: return v.toDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz");
    default: return v.toString();
    }
}
