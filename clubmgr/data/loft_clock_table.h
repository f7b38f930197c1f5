#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TdmLCXS;

// The clocks of each loft (LCX_LoftClocks).

struct LoftClockRow {
    QString loftNo;
    QString clockId;
    QDateTime lastSynchDate;  // invalid when empty
    QVariant synchStat;       // null when empty
};

// The loft's clocks, in table order.
QList<LoftClockRow> selectLoftClocks(TdmLCXS& dm, const QString& loftNo);
bool loftClockExists(TdmLCXS& dm, const QString& loftNo, const QString& clockId);
// LastSynchDate and SynchStat stay empty.
void insertLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId);
// Notes that the clock was used for the loft now, adding the row when there is none.
void recordLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId, const QDateTime& now);
int deleteLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId);
