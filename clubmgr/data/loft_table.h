#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class TdmLCXS;

// The loft register (LCX_LoftData): the one row type and every statement that reads or
// writes the table. Text values are bound as empty text, never as NULL, so that "= ''"
// finds what was saved.

struct LoftRow {
    QString associationCode;
    QString loftNo;
    QString loftName;
    QString street;
    QString city;
    QString postCode;
    QString phoneNo;
    QString loftLon;
    QString loftLat;
    QString notes;
};

std::optional<LoftRow> findLoft(TdmLCXS& dm, const QString& loftNo);
std::optional<LoftRow> findLoftByName(TdmLCXS& dm, const QString& loftName);
// Every loft name, in table order (the loft-name boxes of every page).
QStringList selectLoftNames(TdmLCXS& dm);
// The number of the (first) loft with this name.
std::optional<QString> loftNoForName(TdmLCXS& dm, const QString& loftName);
bool loftNameExists(TdmLCXS& dm, const QString& loftName);
// The name of the loft with this number; empty when there is none.
QString loftNameOf(TdmLCXS& dm, const QString& loftNo);

struct LoftCoordinates {
    QString loftNo;
    QVariant loftLon;    // null when not given
    QVariant loftLat;
};
// Every loft, in table order.
QList<LoftCoordinates> selectLoftCoordinates(TdmLCXS& dm);

// One line of the loft list: the loft with the number of its clocks.
struct LoftListRow {
    QString associationCode;
    QString loftNo;
    QString loftName;
    int clockCount = 0;
};
// Every loft with the number of its clocks, ordered by loft number.
QList<LoftListRow> selectLoftList(TdmLCXS& dm);

void insertLoft(TdmLCXS& dm, const LoftRow& loft, const QDateTime& now);
// Updates every field of the loft with loft.loftNo but the number itself, only while the
// stored row still holds the values of asRead (the row as the form read it). False, with
// nothing changed, when another seat changed or deleted the loft since.
bool updateLoft(TdmLCXS& dm, const LoftRow& loft, const LoftRow& asRead, const QDateTime& now);
int deleteLoftRow(TdmLCXS& dm, const QString& loftNo);
