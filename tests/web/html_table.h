#pragma once
// Reads the rows of one table of a generated page back as texts, entities decoded, for
// comparing pages with the Races page and with hand-made tables.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

inline QString decodeEntities(QString t)
{
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&#39;"), QLatin1String("'"));
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

// The body rows of <table ... id="tableId">; each row its cells' texts (tags removed).
inline QList<QStringList> tableRows(const QString& page, const QString& tableId)
{
    QList<QStringList> rows;
    const int start = page.indexOf(QStringLiteral("id=\"%1\"").arg(tableId));
    if (start < 0) return rows;
    const int body = page.indexOf(QLatin1String("<tbody>"), start);
    const int end = page.indexOf(QLatin1String("</tbody>"), body);
    const QString text = page.mid(body, end - body);
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto r = row.globalMatch(text); r.hasNext();) {
        const QString inner = r.next().captured(1);
        QStringList cells;
        for (auto c = cell.globalMatch(inner); c.hasNext();)
            cells << decodeEntities(c.next().captured(1).remove(tag));
        rows << cells;
    }
    return rows;
}
