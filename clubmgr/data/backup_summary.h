#pragma once

#include <QDateTime>
#include <QString>

class TdmLCXS;

// Whose club a database holds, as the secretary tells clubs apart: the club's row of
// LCX_ClubData and how many lofts and pigeons it has.
struct ClubSummary {
    QString association;   // LCX_ClubData.AssociationCode
    QString clubId;        // LCX_ClubData.ClubID
    QString clubName;      // LCX_ClubData.ClubName
    qint64 lofts = 0;
    qint64 pigeons = 0;
    QDateTime date;        // a backup's date (its file's last change); invalid for the open club

    // True when the club row names the club (Setup was saved at least once).
    bool named() const { return !association.isEmpty() || !clubId.isEmpty() || !clubName.isEmpty(); }
    // True when both name the same club: the same association, abbreviation and name, and
    // at least one of them is filled in (two clubs that never ran Setup cannot be told apart).
    bool sameClubAs(const ClubSummary& other) const;
    // "Volaro Demo Club (VDC, NPO): 12 lofts, 304 pigeons" (a club without settings: "a club
    // without club settings").
    QString describe() const;
};

// The open club. Throws DbError when it cannot be read.
ClubSummary summarizeClub(TdmLCXS& dm);

// A backup file (a SQLite club database), read-only. False with a reason when it cannot be
// read; checkBackupFile() says whether it can be restored.
bool summarizeBackup(const QString& path, ClubSummary* out, QString* error);
