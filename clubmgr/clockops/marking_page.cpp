/*
 * Builds the marking page. Choosing a race sets the shared liberation values, lists that race's
 * marking rows and starts a 300 ms timer that polls the ring reader through MarkRing. Each poll's
 * continuation shows the reader state and messages and stops the timer on failure. On a written
 * ring it beeps, reloads the grid and selects that ring. At most one poll is out at a time, and
 * ticks arriving meanwhile collapse into one repeat.
 */
#include "marking_page.h"

#include "clock_grid.h"
#include "clock_values.h"
#include "clockop_queries.h"
#include "dm_lcxs.h"
#include "prompter.h"
#include "race_table.h"
#include "ring_flows.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace clockops {

MarkingPage::MarkingPage(ClockOpShared &shared, QWidget *parent) : QWidget(parent), s_(shared)
{
    setObjectName("tsMarking");
    cbbRaceCode = new QComboBox(this);
    cbbRaceCode->setObjectName("cbbRaceCode");
    dbgrdMarking = new ClockGrid("dbgrdMarking",
                                 {{"Member", "LoftNo"}, {"Association Number", "PRingNo"}, {"Sex of Bird", "Sex"},
                                  {"Color", "ColorType"}, {"LiberCode", "LiberCode"}, {"LiberDate", "LiberDate"}},
                                 &s_.sortText, this);
    MarkTimer1 = new QTimer(this);
    MarkTimer1->setObjectName("MarkTimer1");
    MarkTimer1->setInterval(300);
    lblReaderState = new QLabel(this);
    lblReaderState->setObjectName("lblMarkReader");
    auto *form = new QFormLayout;
    form->addRow(new QLabel("Race Code :"), cbbRaceCode);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dbgrdMarking);
    layout->addWidget(lblReaderState);
    connect(cbbRaceCode, qOverload<int>(&QComboBox::activated), this, &MarkingPage::cbbRaceCodeClick);
    connect(MarkTimer1, &QTimer::timeout, this, &MarkingPage::MarkTimer1Timer);
}

void MarkingPage::enterPage()
{
    cbbRaceCode->clear();
    for (const RaceRow &r : selectRaces(*s_.context.dm))
        cbbRaceCode->addItem(MarkingRaceComboText(r.liberCode, r.liberDate));
    cbbRaceCode->setCurrentIndex(-1);
}

void MarkingPage::cbbRaceCodeClick()
{
    ClockOpValues &v = s_.values;
    try {
        const MarkingChoice choice = SplitMarkingComboText(cbbRaceCode->currentText());
        v.CurLiberCode = choice.liberCode;
        // An empty liber code ends here, before the timer starts, so no polling runs without a
        // race.
        if (v.CurLiberCode.isEmpty())
            throw ClockOpError("Pls. Select Race Code !");
        const auto race = findRaceByCodeAndMonthDay(*s_.context.dm, v.CurLiberCode, choice.monthDay);
        // If no race matches the code and month-day, the previous race code, date and club stay in
        // the values.
        if (race) {
            v.CurRaceCode = race->raceCode;
            v.CurLiberDate = race->liberDate;
            v.CurClubID = race->clubId;
        }
        // A race chosen starts a new pass: the ring matched last (often still on the
        // reader) is marked too, instead of being passed over as already handled.
        v.LastUid.clear();
        v.UidDeclined = false;
        reloadGrid();
        // Starting an active timer restarts its interval; once running, it is stopped in this page
        // only by a failed poll.
        MarkTimer1->start();
    } catch (const std::exception &e) {
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

void MarkingPage::reloadGrid()
{
    QList<QStringList> rows;
    // An invalid liber date gives an empty cell rather than a date text.
    for (const clockq::PigeonListRow &p : clockq::markingRows(*s_.context.dm, s_.values.CurLiberCode, s_.values.CurLiberDate))
        rows << QStringList{p.loftNo, p.pRingNo, SexText(p.sex), p.feathColor, p.liberCode,
                            p.liberDate.isValid() ? ShortDateText(p.liberDate) : QString()};
    dbgrdMarking->setRows(rows);
}

void MarkingPage::MarkTimer1Timer()
{
    // polling_ stays true from the call until the continuation runs, so at most one MarkRing is
    // out at a time.
    if (polling_) {
        pollAgain_ = true; // a tick while the reader is still at the last one
        return;
    }
    polling_ = true;
    MarkRing(s_, *s_.reader, [this](RingOutcome outcome) {
        polling_ = false;
        lblReaderState->setText(ReaderStateText(outcome));
        for (const QString &m : outcome.messages)
            s_.context.prompter->message(m);
        if (outcome.kind == RingOutcome::Failed) {
            // Until the race is picked again: every further poll would say it again.
            MarkTimer1->stop();
            s_.context.prompter->error(outcome.error);
        }
        if (outcome.kind == RingOutcome::Written) {
            QApplication::beep();
            reloadGrid();
            // Column 1 is the ring-number column, where the written ring is looked for.
            dbgrdMarking->selectRowWith(1, outcome.ringNo);
        }
        // Ticks missed during a poll become one repeat. For example, ticks at 300 and 600 ms while
        // a poll is out set the flag twice but give one extra poll on return, and none if a
        // failure stopped the timer.
        if (std::exchange(pollAgain_, false) && MarkTimer1->isActive())
            MarkTimer1Timer();
    });
}

} // namespace clockops
