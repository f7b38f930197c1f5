#pragma once
// A club with one small hand-made race whose ranking is known from the table below, and
// shorthands to publish the site and read its files.

#include "dm_lcxs.h"
#include "temp_club.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>

#include <gtest/gtest.h>

class WebClub : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(club.ok()) << club.error().toStdString();
        dm().insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Our Club"}, {"Mode", 0}});
        dm().insertRow("LCX_ClubMap", {{"ClubID", "C01"}, {"ClubName", "Our Club"}});
    }
    TdmLCXS& dm() { return club.dm(); }

    void loft(const QString& no, const QString& name)
    {
        dm().insertRow("LCX_LoftData", {{"LoftNo", no}, {"LoftName", name}});
    }
    void pigeon(const QString& loftNo, const QString& ring, const QString& regNumber)
    {
        dm().insertRow("LCX_PigData", {{"LoftNo", loftNo}, {"PRingNo", ring}, {"RCountry", "BE"}, {"RYear", "2014"},
                                       {"RRegLetter", "A"}, {"RRegNumber", regNumber}});
    }
    void race(const QString& code, const QDate& d, const QVariant& time, const QString& site = "Orleans")
    {
        dm().insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", code}, {"LiberSite", site},
                                        {"LiberSiteAbbr", "ORL"}, {"LiberDate", d}, {"LiberTime", time},
                                        {"RaceCode", code + d.toString("MMdd")}});
    }
    void entry(const QString& code, const QDate& d, const QString& ring, const QVariant& backTime = {},
               const QVariant& flyTime = {}, const QVariant& speed = {}, const QVariant& dist = {})
    {
        dm().insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", code}, {"LiberDate", d}, {"PRingNo", ring},
                                           {"BackTime", backTime}, {"FlyTime", flyTime}, {"FlySpeed", speed},
                                           {"Dist", dist}});
    }
    void clock(const QString& code, const QDate& d, const QString& loftNo, const QVariant& readOut)
    {
        dm().insertRow("LCX_RaceClockTime", {{"LiberCode", code}, {"LiberDate", d}, {"LoftNo", loftNo},
                                             {"ClockID", "CK" + loftNo}, {"DLMarkedTime", QDateTime(d.addDays(-1), QTime(19, 0))},
                                             {"ULMasterTime", readOut}});
    }

    // The hand-made race AB12 of 2014/08/19, liberated 06:30:
    //   pos  member  pigeon          speed      dist
    //   1    Ann     BE 2014 A 11    1,200.500  252,105   R1 (entered before R3: keeps its place)
    //   1    Bob     BE 2014 A 31    1,200.500  260,000   R3
    //   3    Ann     BE 2014 A 12    1,100.000  252,105   R2
    //   4    (none)  XX-99             900.250            unregistered pigeon
    //   R4 (Bob) not arrived.  "3 Members sent 5 birds of which 4 were clocked"
    const QDate day{2014, 8, 19};
    void handMadeRace()
    {
        loft("L1", "Ann");
        loft("L2", "Bob");
        pigeon("L1", "R1", "11");
        pigeon("L1", "R2", "12");
        pigeon("L2", "R3", "31");
        pigeon("L2", "R4", "32");
        race("AB12", day, QTime(6, 30));
        entry("AB12", day, "R1", "2014/08/19 10:00:00.000", "3:30:0", 1200.5, 252105);
        entry("AB12", day, "R2", "2014/08/19 10:19:11.000", "3:49:11", 1100.0, 252105);
        entry("AB12", day, "R3", "2014/08/19 10:06:35.000", "3:36:35", 1200.5, 260000);
        entry("AB12", day, "R4");
        entry("AB12", day, "XX-99", "2014/08/19 11:00:00.000", "4:30:0", 900.25);
    }

    QString site() const { return club.root() + "/site"; }
    QString read(const QString& relative) const
    {
        QFile f(site() + "/" + relative);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempClub club;
};
