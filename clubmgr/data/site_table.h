#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class TdmLCXS;

// The liberation sites (LCX_LiberateSite).

struct SiteRow {
    QString liberCode;
    QString liberSite;
    QString liberSiteAbbr;
    QVariant liberLon;   // null when the site has no coordinates
    QVariant liberLat;
};

// Every site, in table order.
QList<SiteRow> selectSites(TdmLCXS& dm);
// Every site code, in table order.
QStringList selectSiteCodes(TdmLCXS& dm);
std::optional<SiteRow> findSiteByName(TdmLCXS& dm, const QString& liberSite);
bool siteExists(TdmLCXS& dm, const QString& liberCode);
// LiberSite of the site with this code; empty when there is none.
QString siteNameOf(TdmLCXS& dm, const QString& liberCode);
void insertSite(TdmLCXS& dm, const SiteRow& site);
int deleteSite(TdmLCXS& dm, const QString& liberCode);
