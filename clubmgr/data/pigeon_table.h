#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TdmLCXS;

// The pigeon register (LCX_PigData): the one row type and every statement that reads or
// writes the table. Text values are bound as empty text, never as NULL, unless a column is
// said to stay empty, so that "= ''" finds what was saved.

struct PigeonRow {
    QString loftNo;
    QString pRingNo;
    QString rCountry;
    QString rYear;
    QString rRegNumber;
    QString sex;
    QString eRing;
    QString colorType;
    QString comment;
    QString uid;
    QString rRegLetter;
    QString team;
    QDate createDate;       // invalid when empty
    QDate assignDate;
    QDateTime updateTime;
    int randomCode = 0;     // the code tied with the electronic ring (0 when empty)
};

// The pigeons of a loft in table order, or ordered by ring number.
QList<PigeonRow> selectLoftPigeons(TdmLCXS& dm, const QString& loftNo, bool orderByRing = false);
// Ring numbers of the loft's pigeons (table order), optionally only those ending in `tail`.
QStringList selectLoftRings(TdmLCXS& dm, const QString& loftNo, const QString& tail = {});
std::optional<PigeonRow> findPigeon(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo);
bool pigeonOfLoftExists(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo);
// The loft that holds this ring number, in any loft; nothing when the number is free.
std::optional<QString> loftOfRing(TdmLCXS& dm, const QString& pRingNo);
// The ring number of the (first) pigeon with this electronic ring.
std::optional<QString> pRingNoByERing(TdmLCXS& dm, const QString& eRing);
bool uidKnown(TdmLCXS& dm, const QString& uid);
int countLoftPigeons(TdmLCXS& dm, const QString& loftNo);
// Every pigeon of every loft, ordered by loft number and ring number.
QList<PigeonRow> selectPigeonsForExport(TdmLCXS& dm);
// Ring number -> loft number of every pigeon (the import checks each row against it).
QHash<QString, QString> selectRingLofts(TdmLCXS& dm);

// A new pigeon as the ring panel and the import add it: SynchFlag true, CreateDate today,
// Updatetime now. An empty comment or E_Ring stays empty (NULL).
struct NewPigeon {
    QString loftNo;
    QString pRingNo;
    QString rCountry;
    QString rYear;
    QString rRegLetter;
    QString rRegNumber;
    QString sex;
    QString colorType;
    QString comment;
    QString team;
    QString eRing;
};
void insertPigeon(TdmLCXS& dm, const NewPigeon& pigeon, const QDateTime& now);

// What the ring panel may change of a pigeon.
struct PigeonDetails {
    QString sex;
    QString colorType;
    QString comment;
    QString team;
};
PigeonDetails detailsOf(const PigeonRow& pigeon);
// Writes the details of the pigeon(s) with this ring number. With asRead (the details as
// the panel read them) only while the stored row still holds them. False, with nothing
// changed, when no row was changed: another seat changed or deleted the pigeon since.
bool updatePigeonDetails(TdmLCXS& dm, const QString& pRingNo, const PigeonDetails& details,
                         const std::optional<PigeonDetails>& asRead, const QDateTime& now);
// Sex, colour and Updatetime of every row with this ring number; E_Ring too when given.
void updateImportedPigeon(TdmLCXS& dm, const QString& pRingNo, const QString& sex, const QString& colorType,
                          const std::optional<QString>& eRing, const QDateTime& now);
// Empties E_Ring and UID of a pigeon the ring moves away from.
void clearPigeonRing(TdmLCXS& dm, const QString& pRingNo, const QDate& today, const QDateTime& now);
// Ties a ring to a pigeon; returns the number of rows changed.
int tieRing(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo, const QString& eRing,
            const QString& uid, int randomCode, const QDate& today, const QDateTime& now);
int deletePigeon(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo);
int deleteLoftPigeons(TdmLCXS& dm, const QString& loftNo);
