/*
 * Builds a read-only table view over a standard item model behind a sort proxy. Rows come in as
 * text lists, and sorting follows a sort text that the window owns and shares through a pointer.
 * setRows refills the model, reapplies that sort text and refits the columns. Row numbers taken or
 * given by cell, selectRowWith, currentRowIndex and rowClicked are in proxy order, as displayed.
 */
#include "clock_grid.h"

#include "grid_fill.h"
#include "grid_sort.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace clockops {

ClockGrid::ClockGrid(const QString &objectName, const QList<GridColumn> &columns, QString *sortText,
                     QWidget *parent)
    : QTableView(parent), model_(new QStandardItemModel(0, columns.size(), this)),
      proxy_(new QSortFilterProxyModel(this)), sortText_(sortText)
{
    setObjectName(objectName);
    for (int i = 0; i < columns.size(); ++i) {
        auto *header = new QStandardItem(columns[i].title);
        // The field name is kept on each header item under Qt::UserRole, where a title click finds
        // the name to sort by.
        header->setData(columns[i].field, Qt::UserRole);
        model_->setHorizontalHeaderItem(i, header);
    }
    proxy_->setSourceModel(model_);
    setModel(proxy_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // One text line per row, and columns as wide as their title or text, so titles like
    // "Association Number" are readable and the last column takes what is left.
    verticalHeader()->setDefaultSectionSize(22);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    fitGridColumns(this);
    installTitleSort(this, proxy_, sortText_);
    // The emitted row is the proxy row, in display order, not the model row.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) { emit rowClicked(index.row()); });
}

void ClockGrid::setRows(const QList<QStringList> &rows)
{
    QList<QList<QStandardItem *>> items;
    items.reserve(rows.size());
    for (const QStringList &row : rows) {
        QList<QStandardItem *> cells;
        // Short rows are padded with empty cells and extra texts are dropped: 3 texts in a
        // 5-column grid fill cells 0 to 2.
        for (int c = 0; c < model_->columnCount(); ++c)
            cells << new QStandardItem(c < row.size() ? row[c] : QString());
        items << cells;
    }
    fillGridRows(proxy_, model_, std::move(items));
    applySortText(proxy_, *sortText_);
    fitGridColumns(this);
}

void ClockGrid::setColumnTitle(int column, const QString &title)
{
    if (QStandardItem *header = model_->horizontalHeaderItem(column))
        header->setText(title);
}

int ClockGrid::rowCount() const
{
    return proxy_->rowCount();
}

QString ClockGrid::cell(int row, int column) const
{
    return proxy_->index(row, column).data().toString();
}

bool ClockGrid::selectRowWith(int column, const QString &text)
{
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        if (cell(r, column) == text) {
            setCurrentIndex(proxy_->index(r, 0));
            selectRow(r);
            return true;
        }
    }
    return false;
}

int ClockGrid::currentRowIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

QString SexText(const QString &sex)
{
    // A null text gives an empty result, but an empty non-null text gives "Cock", as does any
    // value other than "H".
    if (sex.isNull())
        return QString();
    return sex == QLatin1String("H") ? QStringLiteral("Hen") : QStringLiteral("Cock");
}

} // namespace clockops
