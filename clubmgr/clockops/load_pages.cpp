/*
 * Builds the two load pages. Choosing a member (for races, after a race) reads that loft's pigeons
 * or race entries, shows them and hands a load request to the clock session while a progress box
 * is shown. The continuation restores the race and loft chosen when the load was asked, records
 * the load in the database, beeps and refreshes the grid, then shows messages and errors. The race
 * page also shows the entries as loaded and, when a report callback is set, their printout.
 */
#include "load_pages.h"

#include "clock_grid.h"
#include "clock_load.h"
#include "clock_printouts.h"
#include "clock_session.h"
#include "clock_values.h"
#include "clockop_queries.h"
#include "dm_lcxs.h"
#include "loft_table.h"
#include "progress_box.h"
#include "prompter.h"
#include "race_table.h"
#include "report_inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace clockops {

namespace {

QList<GridColumn> LoadColumns(const QString &ringTitle, const QString &sexTitle)
{
    // The cell order built in GridRows must match these four columns.
    return {{"Member", "LoftNo"}, {ringTitle, "PRingNo"}, {sexTitle, "Sex"}, {"Color", "ColorType"}};
}

QList<QStringList> GridRows(const QList<clockq::PigeonListRow> &pigeons)
{
    QList<QStringList> rows;
    for (const clockq::PigeonListRow &p : pigeons)
        rows << QStringList{p.loftNo, p.pRingNo, SexText(p.sex), p.feathColor};
    return rows;
}

// The messages of a load after its transaction: refused tags, what a cancelled load
// left in the clock, then why it failed.
void ShowLoadOutcome(ClockOpShared &shared, const LoadOutcome &load)
{
    // Tag messages come first. A refused connection is reported instead of load.error, so when
    // both are set only the connection failure shows.
    for (const QString &m : LoadMessages(load))
        shared.context.prompter->message(m);
    if (load.connect != ConnectResult::Accepted)
        shared.context.prompter->error(ConnectFailureText(load.connect, shared.clock->portName()));
    else if (!load.error.isEmpty())
        shared.context.prompter->error(load.error);
}

} // namespace

TrainLoadPage::TrainLoadPage(ClockOpShared &shared, QWidget *parent) : QWidget(parent), s_(shared)
{
    setObjectName("tsCrtTimerTrain");
    cbbLoftNo_DLT = new QComboBox(this);
    cbbLoftNo_DLT->setObjectName("cbbLoftNo_DLT");
    dbgrdCrtTrain = new ClockGrid("dbgrdCrtTrain", LoadColumns("Association number", "Sex of birds"), &s_.sortText, this);
    auto *form = new QFormLayout;
    form->addRow(new QLabel("Member Name :"), cbbLoftNo_DLT);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dbgrdCrtTrain);
    connect(cbbLoftNo_DLT, qOverload<int>(&QComboBox::activated), this, &TrainLoadPage::cbbLoftNo_DLTClick);
}

void TrainLoadPage::enterPage()
{
    cbbLoftNo_DLT->clear();
    cbbLoftNo_DLT->addItems(selectLoftNames(*s_.context.dm));
    // Index -1 leaves the box empty until the user picks a member.
    cbbLoftNo_DLT->setCurrentIndex(-1);
}

void TrainLoadPage::showRows(bool ordered)
{
    dbgrdCrtTrain->setRows(GridRows(clockq::trainingRows(*s_.context.dm, s_.values.CurLoftNo, ordered)));
}

void TrainLoadPage::cbbLoftNo_DLTClick()
{
    try {
        const auto loftNo = loftNoForName(*s_.context.dm, cbbLoftNo_DLT->currentText());
        // A name with no loft gives no message and no load.
        if (!loftNo)
            return;
        // This is kept in the shared values so showRows reads the same loft after the load.
        s_.values.CurLoftNo = *loftNo;
        const QList<clockq::PigeonListRow> pigeons = clockq::trainingRows(*s_.context.dm, *loftNo, true);
        dbgrdCrtTrain->setRows(GridRows(pigeons));
        // The box is parented to the page but deleted by the continuation once the load has come
        // back.
        auto *progress = new ProgressBox(*s_.clock, QStringLiteral("tag"), this);
        // The race and loft chosen now are captured, since the shared values may be changed before
        // the continuation runs.
        s_.clock->load(TrainingRequest(s_, pigeons), [this, progress, asked = RaceChoice::of(s_.values)](LoadOutcome load) {
            delete progress;
            // They are restored before recording, so RecordTrainingLoad and showRows use the loft
            // the load was asked for.
            asked.restoreInto(s_.values);
            try {
                if (load.started()) {
                    RecordTrainingLoad(s_, load);
                    QApplication::beep();
                    showRows(false);
                }
            } catch (const std::exception &e) {
                // A recording failure becomes load.error, so it is shown through ShowLoadOutcome
                // after the tag messages, like any load error.
                load.error = QString::fromStdString(e.what());
            }
            ShowLoadOutcome(s_, load);
        });
    } catch (const std::exception &e) {
        // This catches failures before the load is asked. The continuation runs later, outside
        // this try, so it has its own.
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

RaceLoadPage::RaceLoadPage(ClockOpShared &shared, QWidget *parent) : QWidget(parent), s_(shared)
{
    setObjectName("tsCrtTimerRace");
    cbbRaceCode_DLR = new QComboBox(this);
    cbbRaceCode_DLR->setObjectName("cbbRaceCode_DLR");
    CbbLoftNo_DLR = new QComboBox(this);
    CbbLoftNo_DLR->setObjectName("CbbLoftNo_DLR");
    dbgrdCrtRace = new ClockGrid("dbgrdCrtRace", LoadColumns("Association Number", "Sex of birs"), &s_.sortText, this);
    auto *form = new QFormLayout;
    form->addRow(new QLabel("Race Code :"), cbbRaceCode_DLR);
    form->addRow(new QLabel("Member Name :"), CbbLoftNo_DLR);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dbgrdCrtRace);
    connect(cbbRaceCode_DLR, qOverload<int>(&QComboBox::activated), this, &RaceLoadPage::cbbRaceCode_DLRClick);
    connect(CbbLoftNo_DLR, qOverload<int>(&QComboBox::activated), this, &RaceLoadPage::CbbLoftNo_DLRClick);
}

void RaceLoadPage::enterPage()
{
    cbbRaceCode_DLR->clear();
    for (const RaceRow &r : selectRaces(*s_.context.dm))
        cbbRaceCode_DLR->addItem(RaceComboText(r.liberCode, r.liberDate));
    cbbRaceCode_DLR->setCurrentIndex(-1);
}

void RaceLoadPage::showRows(const QList<QStringList> &rows)
{
    dbgrdCrtRace->setRows(rows);
}

void RaceLoadPage::cbbRaceCode_DLRClick()
{
    ClockOpValues &v = s_.values;
    try {
        // RaceComboText built the item text, so the race code is read back out of it.
        v.CurRaceCode = RaceCodeFromComboText(cbbRaceCode_DLR->currentText());
        // With no matching race, the previous liber code, date and club stay, and the member list
        // below is filled from them.
        if (const auto race = findRaceByCode(*s_.context.dm, v.CurRaceCode)) {
            v.CurLiberCode = race->liberCode;
            v.CurLiberDate = race->liberDate;
            v.CurClubID = race->clubId;
        }
        CbbLoftNo_DLR->clear();
        // Only members with entries in the chosen liberation are listed.
        CbbLoftNo_DLR->addItems(clockq::loftNamesWithEntries(*s_.context.dm, v.CurLiberCode, v.CurLiberDate));
        CbbLoftNo_DLR->setCurrentIndex(-1);
    } catch (const std::exception &e) {
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

void RaceLoadPage::CbbLoftNo_DLRClick()
{
    ClockOpValues &v = s_.values;
    TdmLCXS &dm = *s_.context.dm;
    try {
        // An unknown name keeps the previous CurLoftNo and the load still goes ahead, unlike on
        // the training page.
        if (const auto loftNo = loftNoForName(dm, CbbLoftNo_DLR->currentText()))
            v.CurLoftNo = *loftNo;
        // These are read with ordered true for the request; showLoaded reads the same entries
        // again with false.
        const QList<clockq::PigeonListRow> entries = clockq::raceEntryRows(dm, v.CurLoftNo, v.CurLiberCode, v.CurLiberDate, true);
        showRows(GridRows(entries));
        auto *progress = new ProgressBox(*s_.clock, QStringLiteral("tag"), this);
        s_.clock->load(RaceRequest(s_, entries), [this, progress, asked = RaceChoice::of(v)](LoadOutcome load) {
            delete progress;
            // They are restored so RecordRaceLoad and showLoaded work on the liberation and loft
            // that were loaded.
            asked.restoreInto(s_.values);
            try {
                if (load.started()) {
                    RecordRaceLoad(s_, load);
                    QApplication::beep();
                }
            } catch (const std::exception &e) {
                load.error = QString::fromStdString(e.what());
            }
            ShowLoadOutcome(s_, load);
            // Only a started load gets its grid and printout, and only after its messages have
            // been shown.
            if (load.started())
                showLoaded(load.deviceNo);
        });
    } catch (const std::exception &e) {
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

void RaceLoadPage::showLoaded(const QString &deviceNo)
{
    ClockOpValues &v = s_.values;
    TdmLCXS &dm = *s_.context.dm;
    try {
        const QList<clockq::PigeonListRow> listed = clockq::raceEntryRows(dm, v.CurLoftNo, v.CurLiberCode, v.CurLiberDate, false);
        showRows(GridRows(listed));
        // Without a report callback, only the grid is refreshed.
        if (s_.showReport) {
            club::reports::RaceEntryInput in;
            in.raceCodeText = cbbRaceCode_DLR->currentText();
            in.loftName = CbbLoftNo_DLR->currentText();
            in.deviceNo = deviceNo;
            FillRaceEntryReport(dm, v, listed, &in);
            s_.showReport(club::reports::TfrmDLRaceRpt_UTC(in), this);
        }
    } catch (const std::exception &e) {
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

} // namespace clockops
