/*
 * Lists, for each member and clock of the chosen race, how many birds were marked and how many
 * arrived, and prints that list. open fills the grid from selectRaceStatus. print reads the rows
 * back through the proxy in their displayed order, so the printout follows the user's sort. The
 * sort text is shared through the pointer passed to MakeRaceGrid.
 */
#include "status_panel.h"

#include "dm_lcxs.h"
#include "prompter.h"
#include "race_printouts.h"
#include "race_queries.h"
#include "report_sources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace raceq;

namespace club {

StatusPanel::StatusPanel(const ClubContext& context, QString* sortText, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("pnlStatus"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(title_);
    grid_ = MakeRaceGrid(this, QStringLiteral("dbgrdStatus"),
                         {{QStringLiteral("Member"), QStringLiteral("LoftNo")},
                          {QStringLiteral("Clock"), QStringLiteral("ClockID")},
                          {QStringLiteral("Birds marked"), QStringLiteral("MarkedCnt")},
                          {QStringLiteral("Birds arrived"), QStringLiteral("ArriveCnt")}},
                         sortText);
    layout->addWidget(grid_.view, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnStatusOK"));
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("btnStatusPrint"));
    buttons->addWidget(ok);
    buttons->addWidget(print);
    buttons->addStretch();
    layout->addLayout(buttons);
    // OK only emits closed.
    connect(ok, &QPushButton::clicked, this, &StatusPanel::closed);
    connect(print, &QPushButton::clicked, this, &StatusPanel::print);
}

QString StatusPanel::title() const { return title_->text(); }

void StatusPanel::open(const SelectedRace& race) {
    race_ = race;
    title_->setText(QStringLiteral(" Status for ") + race.liberSite);
    // Cleared before the query; on a database error the message is shown and the grid is set with
    // no rows.
    grid_.clear();
    QList<QList<QStandardItem*>> rows;
    try {
        for (const StatusLine& s : selectRaceStatus(*context_.dm, race.liberCode, race.liberDate))
            rows.append({GridCell(s.loftName), GridCell(s.clockId), NumberCell(QString::number(s.markedCnt), s.markedCnt),
                         NumberCell(QString::number(s.arriveCnt), s.arriveCnt)});
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    grid_.setRows(std::move(rows));
}

void StatusPanel::print() {
    reports::RaceStatInput in;
    try {
        in.club = reports::clubAddressFrom(*context_.dm);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
        return;
    }
    in.siteName = race_.liberSite;
    in.liberDate = race_.liberDate;
    in.liberTime = race_.liberTime;
    for (int r = 0; r < grid_.proxy->rowCount(); ++r) {
        auto cell = [&](int c) { return grid_.proxy->index(r, c); };
        // Member and clock come from the display text; the two counts come from kSortRole as
        // integers.
        in.rows.append({cell(0).data().toString(), cell(1).data().toString(), cell(2).data(kSortRole).toInt(),
                        cell(3).data(kSortRole).toInt()});
    }
    const reports::TfrmPrtRaceStat report(in);
    // The viewer's result is not used: printing the status locks nothing.
    if (viewer_) viewer_(report, this);
}

}  // namespace club
