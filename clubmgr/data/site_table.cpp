/*
 * Reads and writes the liberation sites in LCX_LiberateSite. kSelectSite and siteFrom share column
 * positions 0 to 4. Coordinates pass through nullableText both when read and when written, so a
 * missing coordinate stays a text-typed null.
 */
#include "site_table.h"

#include "data_sql.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

namespace {

QVariant nullableText(const QVariant& v)
{
    // A null stays null but typed as text; any other value is kept in its text form.
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString());
}

SiteRow siteFrom(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), nullableText(q.value(3)),
            nullableText(q.value(4))};
}

const char* const kSelectSite = "SELECT LiberCode, LiberSite, LiberSiteAbbr, LiberLon, LiberLat FROM LCX_LiberateSite";

} // namespace

QList<SiteRow> selectSites(TdmLCXS& dm)
{
    QSqlQuery q = DataSql::exec(dm, QString::fromLatin1(kSelectSite) + sqlTableOrder(dm));
    QList<SiteRow> rows;
    while (q.next())
        rows.append(siteFrom(q));
    return rows;
}

QStringList selectSiteCodes(TdmLCXS& dm)
{
    // Same ordering clause as selectSites, so the codes line up with the sites list.
    return DataSql::texts(dm, QStringLiteral("SELECT LiberCode FROM LCX_LiberateSite") + sqlTableOrder(dm));
}

std::optional<SiteRow> findSiteByName(TdmLCXS& dm, const QString& liberSite)
{
    // If two sites share a name, the first row returned is used.
    QSqlQuery q = DataSql::exec(dm, QString::fromLatin1(kSelectSite) + " WHERE LiberSite = ?", {liberSite});
    if (!q.next())
        return std::nullopt;
    return siteFrom(q);
}

bool siteExists(TdmLCXS& dm, const QString& liberCode)
{
    // True for one or more rows with the code, so duplicates still count as existing.
    return DataSql::scalar(dm, "SELECT count(*) FROM LCX_LiberateSite WHERE LiberCode = ?", {liberCode}).toInt() > 0;
}

QString siteNameOf(TdmLCXS& dm, const QString& liberCode)
{
    return DataSql::scalar(dm, QStringLiteral("SELECT LiberSite FROM LCX_LiberateSite WHERE LiberCode = ?"), {liberCode}).toString();
}

void insertSite(TdmLCXS& dm, const SiteRow& site)
{
    DataSql::exec(dm, "INSERT INTO LCX_LiberateSite (LiberCode, LiberSite, LiberSiteAbbr, LiberLon, LiberLat) VALUES (?, ?, ?, ?, ?)",
            {site.liberCode, site.liberSite, site.liberSiteAbbr, nullableText(site.liberLon),
             nullableText(site.liberLat)});
}

int deleteSite(TdmLCXS& dm, const QString& liberCode)
{
    return DataSql::execute(dm, "DELETE FROM LCX_LiberateSite WHERE LiberCode = ?", {liberCode});
}
