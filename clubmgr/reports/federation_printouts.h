#pragma once
// Printouts of federation work: the combined result of several clubs and the audit trail
// of one race.

#include "report_form.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace club::reports {

// Combined result ("Combine..." on the Races page, clubmgr --combine).
struct CombinedLine {
    int pos = 0;
    QString club;
    QString member;
    QString pigeon;
    qint64 dist = 0;
    QString flyTime;
    double speed = 0.0;
};
struct CombinedInput {
    ClubAddress club;             // the club that prints it
    QString raceCode;
    QString siteName;
    QDate liberDate;
    QTime liberTime;
    QStringList clubs;
    QString distanceMethod;       // "club formula" or "WGS84 ellipsoid"
    DistanceMode mode = DistanceMode::Metric;
    int birdsSent = 0;
    QList<CombinedLine> rows;
};

class TfrmPrtCombined : public TReportForm {
public:
    explicit TfrmPrtCombined(CombinedInput input) : in_(std::move(input)) {}
    ReportDocument document() const override;

private:
    CombinedInput in_;
};

// "Audit trail" of one race: every change to its entries, oldest first.
struct AuditLine {
    QDateTime changedAt;
    QString userName;
    QString action;
    QString pRingNo;
    QString field;
    QString oldValue;
    QString newValue;
};
struct AuditTrailInput {
    ClubAddress club;
    QString raceCode;
    QString siteName;
    QDate liberDate;
    QString lockState;            // "Locked by ... since ..." or "Not locked"
    QList<AuditLine> rows;
};

class TfrmPrtAuditTrail : public TReportForm {
public:
    explicit TfrmPrtAuditTrail(AuditTrailInput input) : in_(std::move(input)) {}
    ReportDocument document() const override;

private:
    AuditTrailInput in_;
};

}  // namespace club::reports
