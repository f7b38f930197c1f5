#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class Prompter;
class TdmLCXS;

// The files of a club. The club folder holds Volaro_Europe.mdb, LCXS.ini and LCXS.udl;
// backups go to the Backup folder beside it (the club folder's parent + "/Backup").
//
// Clubs in sibling folders share that Backup folder, so every backup name carries the club
// folder's name, which siblings cannot share, which stays when the folder is moved, and which
// the secretary recognises: "Volaro_Europe [Demo].bak", "Volaro_Europe [Demo] 20261201.bak".
// Older programs wrote "Volaro_Europe.bak" and "Volaro_Europe_yyyymmdd.bak" for whichever club
// started; those names are read (see startup_backup.h) but never written again.
struct ClubPaths {
    QString clubDir;   // absolute

    QString databaseFile() const { return clubDir + "/Volaro_Europe.mdb"; }
    QString iniFile() const { return clubDir + "/LCXS.ini"; }
    QString udlFile() const { return clubDir + "/LCXS.udl"; }
    QString backupDir() const;
    // "Volaro_Europe [<club folder name>]"; plain "Volaro_Europe" for a club in a root folder.
    QString backupStem() const;
    QString currentBackup() const { return backupDir() + "/" + backupStem() + ".bak"; }
    QString datedBackup(const QDate& date) const
    {
        return backupDir() + "/" + backupStem() + " " + date.toString("yyyyMMdd") + ".bak";
    }
    // The copy of the club taken before a restore replaces it.
    QString safetyBackup(const QDateTime& when) const
    {
        return backupDir() + "/" + backupStem() + " before restore " + when.toString("yyyyMMdd-HHmmss") + ".bak";
    }
    // The names every club shared before.
    QString sharedCurrentBackup() const { return backupDir() + "/Volaro_Europe.bak"; }
};

// What every page needs: the data module, the way to talk to the user, the club's files,
// and how to end the program (a restore does).
struct ClubContext {
    TdmLCXS* dm = nullptr;
    Prompter* prompter = nullptr;
    ClubPaths paths;
    std::function<void()> endProgram;
    // Stops work running beside the window (the start-up backup) and waits for it.
    std::function<void()> stopBackgroundWork;
};
