/*
 * Shows a race's ranked result and lets the user print it, export it or recalculate its flying
 * times. open stores the race and calls load, which reads the result into result_ and fills the
 * grid. Each Pos cell carries its index into result_.rows, so rowsShown returns the rows in the
 * order the user sorted them, for print and exportResult. showRecalculation opens the
 * recalculation group, and recalculate rewrites the times and then reloads. mode_, read in load,
 * picks the speed column's title and the printout's distance mode.
 */
#include "result_panel.h"

#include "club_queries.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "prompter.h"
#include "race_lock.h"
#include "race_printouts.h"
#include "report_sources.h"
#include "result_export.h"

using namespace raceq;

#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace club {

namespace {
// A role separate from kSortRole that holds the row's index into result_.rows; sorting reorders
// cells but never changes this value.
constexpr int kRowIndexRole = 0x0102;

// The first text of each pair is the column title and the second is the field name the sort text
// uses; mode 1 titles the speed column "Yds/Min", any other mode "MPM".
QList<GridColumn> columnsFor(int mode) {
    return {{QStringLiteral("Pos."), QStringLiteral("Pos")},
            {QStringLiteral("Member"), QStringLiteral("LoftNo")},
            {QStringLiteral("Pigeon"), QStringLiteral("PRingNo")},
            {QStringLiteral("Clock"), QStringLiteral("BackTime")},
            {QStringLiteral("Flying Time"), QStringLiteral("FlyTime")},
            {SpeedColumnTitle(mode), QStringLiteral("FlySpeed")},
            {QStringLiteral("Dist."), QStringLiteral("Dist")}};
}
}  // namespace

ResultPanel::ResultPanel(const ClubContext& context, QString* sortText, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("pnlResult"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lblResultTitle"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblResultSum"));
    layout->addWidget(title_);
    layout->addWidget(summary_);
    // The titles built with mode 0 are only a start: load sets them again with the club's mode.
    grid_ = MakeRaceGrid(this, QStringLiteral("dbgrdResult"), columnsFor(0), sortText);
    // "Dist." is a figure: fitted like the others, not stretched over the rest of the row.
    grid_.view->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(grid_.view, 1);

    recalcGroup_ = new QGroupBox(QStringLiteral("grpRecaculate"), this);
    recalcGroup_->setObjectName(QStringLiteral("grpRecaculate"));
    auto* form = new QFormLayout(recalcGroup_);
    recDate_ = new QDateEdit(recalcGroup_);
    recDate_->setObjectName(QStringLiteral("dtpRecDate"));
    recDate_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    recDate_->setCalendarPopup(true);
    recTime_ = new QTimeEdit(recalcGroup_);
    recTime_->setObjectName(QStringLiteral("dtpRecTime"));
    recTime_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    form->addRow(QStringLiteral("RaceDate :"), recDate_);
    form->addRow(QStringLiteral("RaceTime :"), recTime_);
    auto* run = new QPushButton(QStringLiteral("Recacute"), recalcGroup_);
    run->setObjectName(QStringLiteral("btnRecacute"));
    auto* exit = new QPushButton(QStringLiteral("Exit"), recalcGroup_);
    exit->setObjectName(QStringLiteral("btnRecExit"));
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(run);
    groupButtons->addWidget(exit);
    form->addRow(groupButtons);
    recalcGroup_->hide();
    layout->addWidget(recalcGroup_);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("btnResultOK"));
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("btnResultPrint"));
    auto* exportButton = new QPushButton(QStringLiteral("ResultExport"), this);
    exportButton->setObjectName(QStringLiteral("btnResultExport"));
    auto* recalc = new QPushButton(QStringLiteral("Fly Speed Recaculate"), this);
    recalc->setObjectName(QStringLiteral("btnRecaculate"));
    for (QPushButton* b : {ok_, print, exportButton, recalc}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    // OK also hides an open recalculation group, so the panel opens without it next time.
    connect(ok_, &QPushButton::clicked, this, [this] {
        recalcGroup_->hide();
        emit closed();
    });
    connect(print, &QPushButton::clicked, this, &ResultPanel::print);
    connect(exportButton, &QPushButton::clicked, this, &ResultPanel::exportResult);
    connect(recalc, &QPushButton::clicked, this, &ResultPanel::showRecalculation);
    connect(run, &QPushButton::clicked, this, &ResultPanel::recalculate);
    // Exit only hides the group; nothing is recalculated.
    connect(exit, &QPushButton::clicked, this, [this] {
        recalcGroup_->hide();
        ok_->setFocus();
    });
}

QString ResultPanel::summary() const { return summary_->text(); }

void ResultPanel::open(const SelectedRace& race) {
    race_ = race;
    recalcGroup_->hide();
    title_->setText(ResultTitle(race.clubId, race.liberSite));
    load(false);
}

void ResultPanel::load(bool withDistanceRowOnly) {
    // The grid and result_ are emptied first, so a failing query leaves an empty grid, not the
    // previous race's rows.
    grid_.clear();
    result_ = {};
    try {
        // On a database error the message is shown and mode_ keeps its previous value for the
        // titles below.
        mode_ = clubMode(*context_.dm);
        result_ = LoadRaceResult(*context_.dm, race_.liberCode, race_.liberDate, withDistanceRowOnly);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    // The titles are set after the mode is read, so the speed title follows the club's current
    // mode.
    SetGridTitles(grid_, columnsFor(mode_));
    summary_->setText(SummaryLine(result_));
    QList<QList<QStandardItem*>> rows;
    rows.reserve(result_.rows.size());
    for (int i = 0; i < result_.rows.size(); ++i) {
        const ResultRow& r = result_.rows[i];
        const ResultEntry& e = r.entry;
        const QVariant dist = e.dist;
        QStandardItem* pos = NumberCell(QString::number(r.pos), r.pos);
        // The index of this row in result_.rows, which rowsShown uses to map a displayed row back
        // to its data.
        pos->setData(i, kRowIndexRole);
        // The clock cell shows the text from position 11 onward but sorts by the full stored text,
        // so clock times order by the whole value.
        rows.append({pos, GridCell(e.loftName), GridCell(PigeonText(e)), GridCell(e.backTime.mid(11), e.backTime),
                     GridCell(e.flyTime), NumberCell(SpeedText(r.speed), r.speed),
                     NumberCell(dist.isNull() ? QString() : GroupedInteger(dist.toLongLong()),
                                dist.isNull() ? QVariant(-1) : dist)});
    }
    grid_.setRows(std::move(rows));
}

// Walks the proxy rows in their displayed order; an index outside result_.rows is skipped, not
// dereferenced.
QList<const ResultRow*> ResultPanel::rowsShown() const {
    QList<const ResultRow*> rows;
    for (int r = 0; r < grid_.proxy->rowCount(); ++r) {
        const int i = grid_.proxy->index(r, 0).data(kRowIndexRole).toInt();
        if (i >= 0 && i < result_.rows.size()) rows.append(&result_.rows[i]);
    }
    return rows;
}

void ResultPanel::print() {
    reports::RaceResultInput in;
    try {
        // The club's address is read first; on a database error nothing is printed.
        in.club = reports::clubAddressFrom(*context_.dm);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
        return;
    }
    in.clubId = race_.clubId;
    in.siteName = race_.liberSite;
    in.liberDate = race_.liberDate;
    in.liberTime = race_.liberTime;
    in.summaryLine = summary_->text();
    in.mode = mode_ == 1 ? reports::DistanceMode::Imperial : reports::DistanceMode::Metric;
    for (const ResultRow* r : rowsShown()) {
        const ResultEntry& e = r->entry;
        reports::RaceResultRow row;
        row.pos = r->pos;
        row.member = e.loftName;
        row.pRingNo = e.pRingNo;
        // The register's ring parts are filled only for pigeons in the register; for the others
        // the printout has the stored ring number alone.
        if (e.inRegister) {
            row.rCountry = e.rCountry;
            row.rYear = e.rYear;
            row.rRegLetter = e.rRegLetter;
            row.rRegNumber = e.rRegNumber;
        }
        row.backTime = e.backTime;
        row.flyTime = e.flyTime;
        row.flySpeed = r->speed;
        if (!e.dist.isNull()) row.dist = e.dist.toLongLong();
        in.rows.append(row);
    }
    const reports::TfrmPrtRaceResult report(in);
    // Without a viewer, or when the viewer reports that nothing was printed, the race is not
    // checked for locking.
    if (!viewer_ || !viewer_(report, this)) return;
    // Printed: the official result, locked when the club chose so on the Setup page.
    try {
        // LockWhenOfficial decides from the club's setting; only a true result brings the message.
        if (federation::LockWhenOfficial(*context_.dm, race_.liberCode, race_.liberDate))
            context_.prompter->message(QStringLiteral("The results of this race are locked (printed as official)."));
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
}

void ResultPanel::exportResult() {
    const QString chosen = context_.prompter->saveFileName(QStringLiteral("Excel File (*.xlsx)|*.xlsx"),
                                                                   context_.paths.clubDir);
    // An empty name means the user cancelled the file choice.
    if (chosen.isEmpty()) return;
    QVector<ResultExportRow> rows;
    for (const ResultRow* r : rowsShown()) {
        const ResultEntry& e = r->entry;
        ResultExportRow x;
        x.pos = r->pos;
        x.liberCode = race_.liberCode;
        x.pRingNo = e.pRingNo;
        x.backTime = e.backTime;
        x.flyTime = e.flyTime;
        // The stored FlySpeed is used here, not r->speed, so an empty speed stays a blank cell
        // rather than becoming 0.
        if (!e.flySpeed.isNull()) x.flySpeed = e.flySpeed.toDouble();
        if (!e.dist.isNull()) x.dist = e.dist.toLongLong();
        x.loftNo = e.loftNo;
        rows.append(x);
    }
    QString error;
    if (!ExportRaceResult(ExportFileName(chosen), rows, &error)) context_.prompter->error(error);
}

void ResultPanel::showRecalculation() {
    recDate_->setDate(race_.liberDate);
    // An invalid liberation time is offered as midnight.
    recTime_->setTime(race_.liberTime.isValid() ? race_.liberTime : QTime(0, 0));
    recalcGroup_->show();
    recDate_->setFocus();
}

void ResultPanel::recalculate() {
    // A national race takes a moment: the page waits disabled while a progress box with
    // Cancel shows after a short while; Cancel leaves every entry as it was.
    setEnabled(false);
    // Minimum and maximum of 0 show a busy indicator until the first progress call sets the
    // maximum.
    QProgressDialog box(QStringLiteral("Recalculating the flying times..."), QStringLiteral("Cancel"), 0, 0, this);
    box.setObjectName(QStringLiteral("dlgRecalcProgress"));
    // Non-modal while the page itself is disabled, so only Cancel can be used during the work.
    box.setWindowModality(Qt::NonModal);
    // The box appears only if the work takes more than 400 ms.
    box.setMinimumDuration(400);
    box.setAutoClose(false);
    // With auto-close and auto-reset off, the last call, where done equals total, neither hides
    // nor resets the box, so a late Cancel is still seen by wasCanceled.
    box.setAutoReset(false);
    // Called at the start, every 2000 entries and once at the end: with 5000 entries at 0, 2000,
    // 4000 and 5000. processEvents lets a Cancel click arrive, and a false return stops
    // RecalculateRace.
    const RecalculationProgress progress = [&box](int done, int total) {
        box.setMaximum(total);
        box.setValue(done);
        QCoreApplication::processEvents();
        return !box.wasCanceled();
    };
    try {
        const RecalculationReport report = RecalculateRace(*context_.dm, race_.liberCode, race_.liberDate,
                                                           QDateTime(recDate_->date(), recTime_->time()), progress);
        if (report.cancelled)
            context_.prompter->message(QStringLiteral("Recalculation cancelled: no flying time was changed."));
        else if (!report.unreadable.isEmpty())
            context_.prompter->message(QStringLiteral("Arrival time not readable, not recalculated: ") +
                                       report.unreadable.join(QStringLiteral(", ")));
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    // Reached after an error as well, so the page is always enabled again.
    box.hide();
    setEnabled(true);
    // The reload lists only entries whose loft has a distance row.
    load(true);
    recalcGroup_->hide();
}

}  // namespace club
