/*
 * Formats stored distances for display with thousands separators and looks up a loft's name.
 */
#include "dist_display.h"

#include "data_sql.h"
#include "dm_lcxs.h"

#include <cmath>

QString groupedNumber(qint64 value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    // Commas go in from the right every three digits: 1234567 has seven digits, so commas land at
    // 4 then 1, giving 1,234,567.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return negative ? "-" + digits : digits;
}

QString distanceDisplayText(const QVariant& value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return {};
    // Fractions are cut toward zero, so 12.9 shows as 12.
    return groupedNumber(static_cast<qint64>(std::trunc(d)));
}

QString distanceLoftNameText(TdmLCXS& dm, const QVariant& loftNo)
{
    if (loftNo.isNull() || loftNo.toString().isEmpty())
        return {};
    return DataSql::scalar(dm, "SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?", {loftNo.toString()}).toString();
}
