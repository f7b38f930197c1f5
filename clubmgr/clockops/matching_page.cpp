/*
 * Lets the user pick a member, lists that member's pigeons in the grid and in the ring-number box,
 * then polls the reader every 300 ms to tie the ring held to it to the chosen ring number. The
 * steps run in order: enterPage fills the members, cbbLoftNoClick stores CurLoftNo in the shared
 * values and fills the grid and box, and cbbPRingNoChosen starts the timer. Each tick sends one
 * MatchRing, and the polling_ and pollAgain_ flags fold ticks that arrive while it is outstanding
 * into one later poll. showOutcome reports each result and the continuation stops the timer once
 * the outcome asks for no more polling.
 */
#include "matching_page.h"

#include "clock_grid.h"
#include "clock_values.h"
#include "clockop_queries.h"
#include "dm_lcxs.h"
#include "loft_table.h"
#include "prompter.h"
#include "ring_flows.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace clockops {

MatchingPage::MatchingPage(ClockOpShared &shared, QWidget *parent) : QWidget(parent), s_(shared)
{
    setObjectName("tsMatchIng");
    cbbLoftNo = new QComboBox(this);
    cbbLoftNo->setObjectName("cbbLoftNo");
    cbbPRingNo = new QComboBox(this);
    cbbPRingNo->setObjectName("cbbPRingNo");
    cbbPRingNo->setEditable(true);
    // Column 2 holds the association number; the row-click lambda, cbbLoftNoClick and showOutcome
    // all use that index, so reordering these columns means changing them too.
    dbgrdMatching = new ClockGrid("dbgrdMatching",
                                  {{"Member", "LoftNo"}, {"Sex of bird", "Sex"}, {"Association Number", "PRingNo"},
                                   {"eRing Assigment", "E_Ring"}, {"UID", "UID"}, {"Color", "ColorType"}},
                                  &s_.sortText, this);
    MatchTimer1 = new QTimer(this);
    MatchTimer1->setObjectName("MatchTimer1");
    MatchTimer1->setInterval(300);

    lblReaderState = new QLabel(this);
    lblReaderState->setObjectName("lblMatchReader");
    lblMatchHint = new QLabel(this);
    lblMatchHint->setObjectName("lblMatchHint");
    lblMatchHint->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(new QLabel("Member Name  :"), cbbLoftNo);
    form->addRow(new QLabel("Registration Number :"), cbbPRingNo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblMatchHint);
    layout->addWidget(dbgrdMatching);
    layout->addWidget(lblReaderState);

    connect(cbbLoftNo, qOverload<int>(&QComboBox::activated), this, &MatchingPage::cbbLoftNoClick);
    connect(cbbPRingNo, qOverload<int>(&QComboBox::activated), this, &MatchingPage::cbbPRingNoChosen);
    connect(cbbPRingNo->lineEdit(), &QLineEdit::returnPressed, this, &MatchingPage::cbbPRingNoChosen);
    // A row click only copies its ring number into the edit text; polling starts on Enter or on a
    // pick in the box.
    connect(dbgrdMatching, &ClockGrid::rowClicked, this,
            [this](int row) { cbbPRingNo->setEditText(dbgrdMatching->cell(row, 2)); });
    connect(MatchTimer1, &QTimer::timeout, this, &MatchingPage::MatchTimer1Timer);
}

void MatchingPage::enterPage()
{
    cbbLoftNo->clear();
    cbbLoftNo->addItems(selectLoftNames(*s_.context.dm));
    // Index -1 leaves no member chosen, so the user has to activate one, which runs
    // cbbLoftNoClick.
    cbbLoftNo->setCurrentIndex(-1);
    lblMatchHint->setText(QStringLiteral("Choose the member under \"Member Name  :\"."));
}

void MatchingPage::cbbLoftNoClick()
{
    try {
        const auto loftNo = loftNoForName(*s_.context.dm, cbbLoftNo->currentText());
        // A name without a loft leaves CurLoftNo, the grid and the ring list as they were.
        if (!loftNo)
            return;
        s_.values.CurLoftNo = *loftNo;
        reloadGrid();
        cbbPRingNo->clear();
        // The ring list is taken from the freshly loaded grid, so both show the same pigeons in
        // the same order.
        for (int r = 0; r < dbgrdMatching->rowCount(); ++r)
            cbbPRingNo->addItem(dbgrdMatching->cell(r, 2));
        cbbPRingNo->setCurrentIndex(-1);
        // The reader only starts once a pigeon is chosen; without this line the page just waits.
        lblMatchHint->setText(QStringLiteral("Now choose the pigeon under \"Registration Number :\" (or click its row "
                                             "and press Enter); then hold its ring to the reader."));
    } catch (const std::exception &e) {
        s_.context.prompter->error(QString::fromStdString(e.what()));
    }
}

void MatchingPage::reloadGrid()
{
    QList<QStringList> rows;
    // The field order must follow the column headers given in the constructor.
    for (const clockq::PigeonListRow &p : clockq::matchingRows(*s_.context.dm, s_.values.CurLoftNo))
        rows << QStringList{p.loftName, SexText(p.sex), p.pRingNo, p.eRing, p.uid, p.feathColor};
    dbgrdMatching->setRows(rows);
}

void MatchingPage::cbbPRingNoChosen()
{
    // Whitespace-only text only changes the hint; the timer is not started.
    if (cbbPRingNo->currentText().trimmed().isEmpty()) {
        lblMatchHint->setText(QStringLiteral("Choose the pigeon under \"Registration Number :\" first."));
        return;
    }
    lblMatchHint->setText(QStringLiteral("Hold the ring of %1 to the reader.").arg(cbbPRingNo->currentText()));
    // Each tick reads the box text again, so editing it while polling changes the pigeon the next
    // poll matches.
    MatchTimer1->start();
}

void MatchingPage::MatchTimer1Timer()
{
    if (polling_) {
        // However many ticks arrive meanwhile, this records only one repeat.
        pollAgain_ = true; // a tick while the reader is still at the last one
        return;
    }
    polling_ = true;
    MatchRing(s_, *s_.reader, cbbPRingNo->currentText(), [this](RingOutcome outcome) {
        // Cleared first, so the repeat call below can start a new poll.
        polling_ = false;
        showOutcome(outcome);
        if (!outcome.keepPolling())
            MatchTimer1->stop();
        // std::exchange clears the flag in every case; the repeat runs only while the timer is
        // active, so no poll follows a stop.
        if (std::exchange(pollAgain_, false) && MatchTimer1->isActive())
            MatchTimer1Timer();
    });
}

void MatchingPage::showOutcome(const RingOutcome &outcome)
{
    lblReaderState->setText(ReaderStateText(outcome));
    for (const QString &m : outcome.messages)
        s_.context.prompter->message(m);
    if (!outcome.error.isEmpty())
        s_.context.prompter->error(outcome.error);
    // Only a written ring beeps, reloads the grid and selects its row by the ring number in column
    // 2.
    if (outcome.kind == RingOutcome::Written) {
        QApplication::beep();
        reloadGrid();
        dbgrdMatching->selectRowWith(2, outcome.ringNo);
    }
}

} // namespace clockops
