/*
 * Builds and fills the read-only sorted grids of the Races page. MakeRaceGrid joins a QTableView
 * to a QStandardItemModel through a QSortFilterProxyModel that sorts on kSortRole, and GridCell
 * and NumberCell store that sort value on each item. The model and proxy are children of the view,
 * so they are deleted with it. Callers read what is shown through the proxy and use
 * currentSourceRow to map the current row back to a model row.
 */
#include "race_page_parts.h"

#include "grid_fill.h"
#include "grid_sort.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

namespace club {

int RaceGrid::currentSourceRow() const {
    const QModelIndex i = view->currentIndex();
    if (!i.isValid()) return -1;
    // The proxy's row order can differ from the model's: after a descending sort, view row 0 may
    // be source row 5.
    return proxy->mapToSource(i).row();
}

void RaceGrid::clear() {
    // Column -1 turns off the proxy's sorting before the model is emptied.
    proxy->sort(-1);
    model->setRowCount(0);
}

void RaceGrid::setRows(QList<QList<QStandardItem*>> rows) {
    fillGridRows(proxy, model, std::move(rows));
    fitGridColumns(view);
}

void SetGridTitles(RaceGrid& grid, const QList<GridColumn>& columns) {
    grid.model->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        grid.model->setHeaderData(c, Qt::Horizontal, columns[c].title);
        // The field goes on the header under Qt::UserRole, separate from the visible title, as the
        // name the sort text uses for that column.
        grid.model->setHeaderData(c, Qt::Horizontal, columns[c].field, Qt::UserRole);
    }
}

RaceGrid MakeRaceGrid(QWidget* parent, const QString& objectName, const QList<GridColumn>& columns,
                      QString* sortText) {
    RaceGrid g;
    g.view = new QTableView(parent);
    g.view->setObjectName(objectName);
    g.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.view->setSelectionMode(QAbstractItemView::SingleSelection);
    g.view->verticalHeader()->hide();
    g.view->verticalHeader()->setDefaultSectionSize(22);
    g.view->setWordWrap(false);
    g.view->horizontalHeader()->setDefaultSectionSize(130);
    g.model = new QStandardItemModel(0, int(columns.size()), g.view);
    g.proxy = new QSortFilterProxyModel(g.view);
    g.proxy->setSourceModel(g.model);
    // Sorting uses kSortRole rather than the display text, so a number cell sorts by its value and
    // "10" comes after "9".
    g.proxy->setSortRole(kSortRole);
    g.view->setModel(g.proxy);
    SetGridTitles(g, columns);
    g.view->horizontalHeader()->setStretchLastSection(true);
    installTitleSort(g.view, g.proxy, sortText);
    return g;
}

QStandardItem* GridCell(const QString& text, const QVariant& sortValue) {
    auto* item = new QStandardItem(text);
    // With no sort value given, the cell sorts by its own text.
    item->setData(sortValue.isValid() ? sortValue : QVariant(text), kSortRole);
    return item;
}

QStandardItem* NumberCell(const QString& text, const QVariant& sortValue) {
    QStandardItem* item = GridCell(text, sortValue);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace club
