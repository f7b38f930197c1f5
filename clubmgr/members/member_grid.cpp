/*
 * Provides a read-only, single-row-selection table for the member panels. GridRows holds text
 * cells, each with an optional sort value, and a key per row. A QSortFilterProxyModel sorts by
 * that value, and the view shows the proxy. Callers replace all rows with setRows, then read or
 * move the current row by key or by shown text. Each lookup goes through the proxy, so row numbers
 * are positions as shown after sorting. makeActionList adds a menu that a right-button release
 * over a grid pops up.
 */
#include "member_grid.h"

#include "grid_fill.h"
#include "grid_sort.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QAbstractTableModel>
#include <QTableView>

namespace members {

namespace {

// Custom roles above Qt::UserRole: the sort role yields a cell's sort value or its text, and the
// key role yields the row's key. headerData uses Qt::UserRole itself for the column field.
constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;

// Pops the action list up where the right button was released over the grid.
class ActionListTrigger : public QObject {
public:
    // Parented to the viewport, so the filter is destroyed with the grid.
    ActionListTrigger(QWidget* viewport, QMenu* menu) : QObject(viewport), menu_(menu)
    {
        viewport->installEventFilter(this);
    }

protected:
    // Releasing any other button hides the menu. The event is always passed on, never consumed, so
    // the view still selects rows on these clicks. The offset of 30 and 10 pixels places the menu
    // right of and below the cursor.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton)
                menu_->popup(mouse->globalPosition().toPoint() + QPoint(30, 10));
            else
                menu_->hide();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMenu* menu_;
};

}  // namespace

// The rows of a grid, replaced all at once: one reset instead of a signal per cell keeps a
// list of thousands of rows quick to show.
class GridRows : public QAbstractTableModel {
public:
    GridRows(const QList<GridColumn>& columns, QObject* parent) : QAbstractTableModel(parent), columns_(columns) {}

    void setRows(const QList<QList<MemberGrid::Cell>>& rows, const QStringList& keys)
    {
        beginResetModel();
        rows_ = rows;
        keys_ = keys;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A row with fewer cells than columns shows an empty cell in the missing columns.
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        const auto& row = rows_[index.row()];
        const MemberGrid::Cell cell = index.column() < row.size() ? row[index.column()] : MemberGrid::Cell{};
        switch (role) {
        case Qt::DisplayRole: return cell.text;
        // A cell like ("12", 12) sorts as a number; a cell without a sort value sorts by its text,
        // case-insensitively as the proxy is set.
        case kSortRole: return cell.sortValue.isValid() ? cell.sortValue : QVariant(cell.text);
        // QStringList::value returns an empty string when there are fewer keys than rows.
        case kKeyRole: return keys_.value(index.row());
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headers and out-of-range sections fall back to the base class. Qt::UserRole
        // gives the column's field name rather than its title.
        if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return columns_[section].title;
        if (role == Qt::UserRole)
            return columns_[section].field;
        return {};
    }

private:
    QList<GridColumn> columns_;
    QList<QList<MemberGrid::Cell>> rows_;
    QStringList keys_;
};

MemberGrid::MemberGrid(QWidget* parent, const QString& objectName, const QList<GridColumn>& columns,
                       QString* sortText)
{
    // The view belongs to parent, and the model and proxy belong to the view, so all three are
    // destroyed together. Rows are six pixels taller than the font.
    view_ = new QTableView(parent);
    view_->setObjectName(objectName);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    model_ = new GridRows(columns, view_);
    proxy_ = new QSortFilterProxyModel(view_);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(kSortRole);
    proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
    view_->setModel(proxy_);
    view_->horizontalHeader()->setStretchLastSection(true);
    installTitleSort(view_, proxy_, sortText);
}

void MemberGrid::setRows(const QList<QList<Cell>>& rows, const QStringList& keys)
{
    // sort(-1) returns the proxy to source order before the reset, so new rows appear in the order
    // given.
    proxy_->sort(-1);
    model_->setRows(rows, keys);
    fitGridColumns(view_);
    // After a non-empty load the first shown row is current, so currentKey and currentText return
    // that row at once.
    if (!rows.isEmpty())
        view_->setCurrentIndex(proxy_->index(0, 0));
}

int MemberGrid::rowCount() const
{
    // Counts source rows; no filter is set on the proxy, so this equals the rows shown.
    return model_->rowCount();
}

QString MemberGrid::currentKey() const
{
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return QString();
    // The current view row is a proxy row, and reading the key through the proxy keeps it tied to
    // the row as sorted.
    return proxy_->index(current.row(), 0).data(kKeyRole).toString();
}

QString MemberGrid::currentText(int column) const
{
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return QString();
    return proxy_->index(current.row(), column).data().toString();
}

bool MemberGrid::moveToKey(const QString& key)
{
    // Scans in shown order and stops at the first match. When nothing matches it returns false and
    // leaves the current row unchanged.
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        if (proxy_->index(r, 0).data(kKeyRole).toString() == key) {
            view_->setCurrentIndex(proxy_->index(r, 0));
            return true;
        }
    }
    return false;
}

bool MemberGrid::moveToText(int column, const QString& text)
{
    // Compares the displayed text exactly and case-sensitively; the first shown row that matches
    // becomes current at that column.
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        if (proxy_->index(r, column).data().toString() == text) {
            view_->setCurrentIndex(proxy_->index(r, column));
            return true;
        }
    }
    return false;
}

QStringList MemberGrid::keysShown() const
{
    QStringList keys;
    for (int r = 0; r < proxy_->rowCount(); ++r)
        keys << proxy_->index(r, 0).data(kKeyRole).toString();
    return keys;
}

QString MemberGrid::textShown(int row, int column) const
{
    // row is a shown position, so reading rows 0 to rowCount()-1 follows the on-screen order.
    return proxy_->index(row, column).data().toString();
}

QMenu* makeActionList(QTableView* grid, const QString& objectName, const QStringList& entries)
{
    // The menu is parented to the grid, and its trigger to the grid's viewport.
    auto* menu = new QMenu(grid);
    menu->setObjectName(objectName);
    for (const QString& entry : entries)
        menu->addAction(entry);
    new ActionListTrigger(grid->viewport(), menu);
    return menu;
}

}  // namespace members
