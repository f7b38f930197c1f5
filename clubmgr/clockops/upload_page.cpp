/*
 * Reads a member's clock back after a race and shows the race's results. Picking a race sets the
 * current race in the shared values, shows the results stored so far and starts a 300 ms timer.
 * Each tick, unless a read-out is running or the race is locked, asks the clock session for a
 * read-out. finishReadOut then stops the timer, reports, or writes the results and refreshes the
 * grid, the summary and the official list.
 */
#include "upload_page.h"

#include "clock_grid.h"
#include "clock_readout.h"
#include "clock_session.h"
#include "clock_values.h"
#include "clockop_queries.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "progress_box.h"
#include "prompter.h"
#include "race_entry_audit.h"
#include "race_table.h"
#include "report_inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace clockops {

UploadPage::UploadPage(ClockOpShared &shared, QWidget *parent) : QWidget(parent), s_(shared)
{
    setObjectName("tsGetTimerResult");
    cbbTimer_UPL = new QComboBox(this);
    cbbTimer_UPL->setObjectName("cbbTimer_UPL");
    dbgrdTimerUPL = new ClockGrid("dbgrdTimerUPL",
                                  {{"Pos.", "Rank"}, {"Member", "LoftNo"}, {"Pigeon", "PRingNo"}, {"Clocked", "BackTime"},
                                   {"Fly Speed", "FlySpeed"}, {"Flying Time", "FlyTime"}, {"Dist.", "Dist"}},
                                  &s_.sortText, this);
    // "Dist." is a figure: fitted like the other columns, not stretched over the rest of the row.
    dbgrdTimerUPL->horizontalHeader()->setStretchLastSection(false);
    lblTimerRseultSum = new QLabel(this);
    lblTimerRseultSum->setObjectName("lblTimerRseultSum");
    btnPrint = new QPushButton("Print", this);
    btnPrint->setObjectName("btnPrint");
    ClockUPLTimer1 = new QTimer(this);
    ClockUPLTimer1->setObjectName("ClockUPLTimer1");
    // 300 ms is only the gap between attempts; a tick that finds a read-out still running does
    // nothing.
    ClockUPLTimer1->setInterval(300);
    auto *form = new QFormLayout;
    form->addRow(new QLabel("Race Code :"), cbbTimer_UPL);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dbgrdTimerUPL);
    layout->addWidget(lblTimerRseultSum);
    layout->addWidget(btnPrint);
    connect(cbbTimer_UPL, qOverload<int>(&QComboBox::activated), this, &UploadPage::cbbTimer_UPLClick);
    connect(ClockUPLTimer1, &QTimer::timeout, this, &UploadPage::ClockUPLTimer1Timer);
    connect(btnPrint, &QPushButton::clicked, this, &UploadPage::btnPrintClick);
}

void UploadPage::enterPage()
{
    cbbTimer_UPL->clear();
    for (const RaceRow &r : selectRaces(*s_.context.dm))
        cbbTimer_UPL->addItem(RaceComboText(r.liberCode, r.liberDate));
    // No race is preselected, so the timer only starts from a pick.
    cbbTimer_UPL->setCurrentIndex(-1);
}

void UploadPage::showResults(bool thenByBackTime)
{
    QList<QStringList> rows;
    // Each result becomes one row; the clocked cell keeps backTime from character 11 on, and a
    // null distance gives an empty cell rather than 0.
    for (const clockq::ResultRow &r :
         clockq::resultRows(*s_.context.dm, s_.values.CurLiberCode, s_.values.CurLiberDate, thenByBackTime))
        rows << QStringList{QString::number(r.rank),
                            r.loftNo,
                            r.pRingNo,
                            r.backTime.mid(11),
                            club::SpeedText(r.flySpeed),
                            r.flyTime,
                            r.dist.isNull() ? QString() : club::GroupedInteger(r.dist.toLongLong())};
    dbgrdTimerUPL->setRows(rows);
}

void UploadPage::cbbTimer_UPLClick()
{
    ClockOpValues &v = s_.values;
    try {
        v.CurRaceCode = RaceCodeFromComboText(cbbTimer_UPL->currentText());
        // An unknown race code leaves CurLiberCode and CurLiberDate as they were, so the grid
        // shows the previous race's results.
        if (const auto race = findRaceByCode(*s_.context.dm, v.CurRaceCode)) {
            v.CurLiberCode = race->liberCode;
            v.CurLiberDate = race->liberDate;
        }
        showResults(true);
        // What the grid shows now was stored before; said so until a clock is read.
        lblTimerRseultSum->setText(QStringLiteral("Results stored so far: %1 clocked. Attach a clock to read it.")
                                       .arg(dbgrdTimerUPL->rowCount()));
        // Starting the timer begins polling the clock; finishReadOut stops it on every outcome
        // except a clock already handled.
        ClockUPLTimer1->start();
    } catch (const std::exception &e) {
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

void UploadPage::ClockUPLTimer1Timer()
{
    if (reading_)
        return; // the clock is still at the last tick
    ClockOpValues &v = s_.values;
    // A locked race's results cannot change: the clock is not read (nor its race closed).
    try {
        // A locked race stops the polling and is reported once; only a new pick starts it again.
        entryaudit::requireUnlocked(*s_.context.dm, v.CurLiberCode, v.CurLiberDate);
    } catch (const DbError &e) {
        ClockUPLTimer1->stop();
        s_.context.prompter->error(e.message());
        return;
    }
    // Set before the read starts and cleared in its callback, so ticks during a long read-out
    // return at once.
    reading_ = true;
    ReadRequest request{RaceIdentifier(v.CurRaceCode).toLatin1(), v.CurLoftNo, v.LastSiteId};
    auto *progress = new ProgressBox(*s_.clock, QStringLiteral("record"), this);
    // The race choice taken from the values at this tick is restored into them before the outcome
    // is handled, so the read-out finishes against the race it was asked for.
    s_.clock->readOut(std::move(request), [this, progress, asked = RaceChoice::of(v)](ReadOutcome read) {
        // The progress box goes first, whatever the outcome.
        delete progress;
        reading_ = false;
        asked.restoreInto(s_.values);
        try {
            finishReadOut(read);
        } catch (const std::exception &e) {
            s_.context.prompter->error(QString::fromStdString(e.what()));
        }
    });
}

void UploadPage::finishReadOut(const ReadOutcome &read)
{
    ClockOpValues &v = s_.values;
    Prompter &ui = *s_.context.prompter;
    TdmLCXS &dm = *s_.context.dm;
    if (read.connect != ConnectResult::Accepted) {
        ClockUPLTimer1->stop();
        ui.error(ConnectFailureText(read.connect, s_.clock->portName()));
        return;
    }
    v.CurLoftNo = read.loftNo;
    v.ClockSiteText = read.siteText;
    // A clock already handled keeps the timer running; its loft number and site text are recorded,
    // but nothing is written.
    if (read.handledAlready)
        return; // this clock was handled already
    // The clock's loft number becomes LastSiteId, which the next tick sends in its read request;
    // only a cancelled read-out clears it again.
    v.LastSiteId = v.CurLoftNo;
    if (read.raceMismatch) {
        ClockUPLTimer1->stop();
        // The described text, then which race the clock holds (or that it holds none).
        ui.message(QStringLiteral("RaceNo not Match  !\n")
                   + (read.clockRace.trimmed().isEmpty()
                          ? NoRaceInClockText()
                          : QStringLiteral("The clock holds race %1; this page reads race %2.")
                                .arg(read.clockRace, RaceIdentifier(v.CurRaceCode))));
        return;
    }
    // Past the race check every path ends the polling, so another read needs the race to be picked
    // again.
    ClockUPLTimer1->stop();
    if (read.cancelled) {
        v.LastSiteId.clear(); // the same clock may be read again
        ui.message(QStringLiteral("Read-out cancelled: nothing was written; the clock keeps its %1 records and can be "
                                  "read again.")
                       .arg(QLocale(QLocale::English).toString(read.total)));
        return;
    }
    if (!read.error.isEmpty()) {
        ui.error(read.error);
        return;
    }
    v.TimeVari = read.timeVari;
    const ReadOutWrite written = WriteReadOut(s_, read); // committed or rolled back here
    // Messages are shown only after WriteReadOut has ended its transaction, with the rejected
    // records first.
    for (const QString &m : read.rejected + written.messages)
        ui.message(m);

    showResults(false);
    QApplication::beep();
    if (s_.showReport) {
        club::reports::OfficialListInput in;
        in.raceCodeText = cbbTimer_UPL->currentText();
        in.siteText = v.ClockSiteText;
        in.deviceNo = read.deviceNo;
        // The official list covers only this clock's loft, using the CurLoftNo taken from the
        // read-out.
        FillOfficialListReport(dm, v, clockq::officialRows(dm, v.CurLiberCode, v.CurLiberDate, v.CurLoftNo), &in);
        s_.showReport(club::reports::TfrmULRaceRpt_UTC(in), this);
    }
    const clockq::RaceSummary sum = clockq::raceSummary(dm, v.CurLiberCode, v.CurLiberDate);
    // The clocked count is the grid's row count, so it must come after showResults.
    lblTimerRseultSum->setText(QString::number(sum.members) + " Members sent " + QString::number(sum.birds)
                               + " birds of which " + QString::number(dbgrdTimerUPL->rowCount()) + " were clocked");
}

void UploadPage::btnPrintClick()
{
    // Printing stops the polling even when no report viewer is set.
    ClockUPLTimer1->stop();
    try {
        if (!s_.showReport)
            return;
        club::reports::RankingInput in;
        in.raceCodeText = cbbTimer_UPL->currentText();
        // The ranking reads the results fresh, in the same order that is shown after a read-out.
        FillRankingReport(*s_.context.dm, s_.values,
                          clockq::resultRows(*s_.context.dm, s_.values.CurLiberCode, s_.values.CurLiberDate, false), &in);
        s_.showReport(club::reports::TfrmRaceRankRpt_UTC(in), this);
    } catch (const std::exception &e) {
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

} // namespace clockops
