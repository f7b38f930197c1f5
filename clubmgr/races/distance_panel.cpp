/*
 * Shows each member loft's distance to one race's liberation site in a sortable grid. The user can
 * retype a distance cell and save it, rebuild every loft's distance, and print the list. open()
 * stores the race that reload, loftDistUpdate, print and saveEdit all use, so it must be called
 * first. eventFilter keeps at most one pending cell edit in editRow_, editColumn_ and
 * editOriginal_: saveEdit writes it to the database, and discardEdit puts the old text back before
 * the grid is rebuilt or left.
 */
#include "distance_panel.h"
#include "club_schema.h"

#include "club_queries.h"
#include "distance_table.h"
#include "distance_update.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "member_printouts.h"
#include "prompter.h"
#include "race_queries.h"
#include "report_sources.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace raceq;

namespace club {

namespace {
// Mode 1 gives imperial titles and any other mode metric ones; the field names stay Miles and
// Yards in both, because the same two stored columns hold the large and the small unit.
QList<GridColumn> columnsFor(int mode) {
    const bool imperial = mode == 1;
    return {{QStringLiteral("Member"), QStringLiteral("LoftName")},
            {QStringLiteral("LoftNo"), QStringLiteral("LoftNo")},
            {imperial ? QStringLiteral("Miles") : QStringLiteral("KM"), QStringLiteral("Miles")},
            {imperial ? QStringLiteral("Yards") : QStringLiteral("M"), QStringLiteral("Yards")}};
}
// A null distance shows as an empty cell; any other is digit-grouped, so 12345 shows as 12,345.
QString numberText(const QVariant& v) { return v.isNull() ? QString() : GroupedInteger(v.toLongLong()); }
}  // namespace

DistancePanel::DistancePanel(const ClubContext& context, QString* sortText, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("pnlDistance"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lblDistance"));
    layout->addWidget(title_);
    grid_ = MakeRaceGrid(this, QStringLiteral("dbgrdDistance"), columnsFor(0), sortText);
    grid_.view->installEventFilter(this);
    layout->addWidget(grid_.view, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnDistOK"));
    auto* update = new QPushButton(QStringLiteral("LoftDistUpdate"), this);
    update->setObjectName(QStringLiteral("btnLoftDistUpdate"));
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("btnDistPrint"));
    buttons->addWidget(ok);
    buttons->addWidget(update);
    buttons->addWidget(print);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Closing with OK throws a pending edit away rather than saving it.
    connect(ok, &QPushButton::clicked, this, [this] {
        discardEdit();
        emit closed();
    });
    connect(update, &QPushButton::clicked, this, &DistancePanel::loftDistUpdate);
    connect(print, &QPushButton::clicked, this, &DistancePanel::print);
}

void DistancePanel::open(const SelectedRace& race) {
    race_ = race;
    title_->setText(QStringLiteral("Members Distance of ") + race.liberSite);
    reload();
}

void DistancePanel::reload() {
    // The grid is rebuilt below, so a pending edit's row and column would no longer point at its
    // cell.
    editRow_ = -1;
    QList<DistanceRow> rows;
    // If the read fails, the error is shown and the grid is still rebuilt, empty. mode_ keeps its
    // last value if clubMode itself threw.
    try {
        mode_ = clubMode(*context_.dm);
        rows = selectDistanceRows(*context_.dm, race_.liberCode);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    grid_.clear();
    SetGridTitles(grid_, columnsFor(mode_));
    QList<QList<QStandardItem*>> items;
    items.reserve(rows.size());
    for (const DistanceRow& r : rows)
        items.append({GridCell(r.loftName), GridCell(r.loftNo), NumberCell(numberText(r.miles), r.miles),
                      NumberCell(numberText(r.yards), r.yards)});
    grid_.setRows(std::move(items));
}

void DistancePanel::loftDistUpdate() {
    // The update rewrites the stored distances and reload rebuilds the grid, so any unsaved cell
    // edit is dropped first.
    discardEdit();
    try {
        const DistanceUpdateReport report =
            UpdateLoftDistances(*context_.dm, race_.clubId, race_.liberCode, race_.liberDate);
        // Reload runs even after a failure, so the grid shows what is stored.
        for (const QString& m : report.messages) context_.prompter->message(m);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    reload();
}

void DistancePanel::print() {
    reports::MemDistInput in;
    try {
        in.club = reports::clubAddressFrom(*context_.dm);
        in.distanceMethod = reports::distanceMethodFrom(*context_.dm);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
        return;
    }
    in.title = title_->text();
    in.mode = mode_ == 1 ? reports::DistanceMode::Imperial : reports::DistanceMode::Metric;
    // Rows come from the proxy, so the printout follows the grid's current sort order. The numbers
    // come from the sort role, not from the grouped display text.
    for (int r = 0; r < grid_.proxy->rowCount(); ++r) {
        auto value = [&](int c) { return grid_.proxy->index(r, c).data(kSortRole); };
        reports::MemDistRow row;
        row.loftName = value(0).toString();
        row.loftNo = value(1).toString();
        // An empty cell leaves the printed distance unset instead of 0.
        if (!value(2).toString().isEmpty()) row.miles = value(2).toLongLong();
        if (!value(3).toString().isEmpty()) row.yards = value(3).toLongLong();
        in.rows.append(row);
    }
    const reports::TfrmPrtMemDist report(in);
    if (viewer_) viewer_(report, this);
}

// Digit keys edit the current row's distance cell; Enter saves the row, any other key
// drops the unsaved change.
bool DistancePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != grid_.view || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const QModelIndex current = grid_.view->currentIndex();
    // The first digit typed on a cell replaces its text and remembers the old text; later digits
    // on the same cell are appended. Typing 5 then 6 on a cell showing 1,234 gives 56. Digits
    // typed on the member or loft number columns are swallowed.
    if (text.size() == 1 && text.at(0).isDigit()) {
        if (!current.isValid()) return true;
        const QModelIndex source = grid_.proxy->mapToSource(current);
        if (source.column() < 2) return true;   // the member and loft number are not edited
        QStandardItem* item = grid_.model->itemFromIndex(source);
        if (editRow_ != source.row() || editColumn_ != source.column()) {
            discardEdit();
            editRow_ = source.row();
            editColumn_ = source.column();
            editOriginal_ = item->text();
            item->setText(text);
        } else {
            item->setText(item->text() + text);
        }
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        saveEdit();
        return true;
    }
    // Any other key that types text while an edit is pending restores the old value and is
    // consumed. Keys without text, such as arrows, pass through and leave the edit pending.
    if (editRow_ >= 0 && !text.isEmpty()) {
        discardEdit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DistancePanel::discardEdit() {
    if (editRow_ < 0) return;
    // editRow_ and editColumn_ are source-model coordinates, so the right cell is restored
    // whatever the proxy's sort order.
    if (QStandardItem* item = grid_.model->item(editRow_, editColumn_)) item->setText(editOriginal_);
    editRow_ = editColumn_ = -1;
}

void DistancePanel::saveEdit() {
    if (editRow_ < 0) return;
    const int row = editRow_;
    const int column = editColumn_;
    // The edit state is cleared before anything can reload, so a later discard cannot write stale
    // text back.
    editRow_ = editColumn_ = -1;
    QStandardItem* edited = grid_.model->item(row, column);
    bool fits = false;
    const qlonglong value = edited->text().toLongLong(&fits);
    // toLongLong fails on empty text, on non-digits, or on a number too large for a long long.
    // Such a value, or one above kIntegerColumnMax, is refused, and reload brings back the stored
    // values.
    if (!fits || value > kIntegerColumnMax) {
        // Refused rather than wrapped into some other distance.
        context_.prompter->message(QStringLiteral("%1 is more than a distance can hold (at most %2); nothing was saved.")
                                       .arg(edited->text(), GroupedInteger(kIntegerColumnMax)));
        reload();
        return;
    }
    // The sort role holds the number that is sorted, printed and saved, while the text is
    // regrouped, so 1234 shows as 1,234.
    edited->setData(value, kSortRole);
    edited->setText(GroupedInteger(value));
    const QVariant miles = grid_.model->item(row, 2)->data(kSortRole);
    const QVariant yards = grid_.model->item(row, 3)->data(kSortRole);
    try {
        updateDistanceRow(*context_.dm, race_.liberCode, grid_.model->item(row, 1)->text(), miles, yards);
    } catch (const DbError& e) {
        // After a failed write, reload shows the stored values instead of the unsaved number.
        context_.prompter->error(e.message());
        reload();
    }
}

}  // namespace club
