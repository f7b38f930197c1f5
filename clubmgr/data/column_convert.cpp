#include "column_convert.h"

#include "db_values.h"

#include <cmath>

namespace {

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
        const bool floating = value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
        qlonglong n = floating ? 0 : value.toLongLong(&ok);
        if (!ok) {
            // Numbers written as 12.0 by some tools are still whole numbers; 1.5 is not.
            const double d = value.toDouble(&ok);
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

QString canonicalText(ColumnType type, const QVariant& value)
{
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
    case ColumnType::Float: return QString::number(v.toDouble(), 'g', 15);
    case ColumnType::DateTime: return v.toDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz");
    default: return v.toString();
    }
}
