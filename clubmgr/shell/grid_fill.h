#pragma once
// Filling and sizing the read-only grids of the pages.

#include <QList>

class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// Replaces every row of a grid's item model while its sort proxy is detached, so the view
// sees one reset instead of a change per cell (a per-cell fill behind a sorting proxy
// grows with the square of the rows). The proxy's sort column stays and is applied once.
void fillGridRows(QSortFilterProxyModel* proxy, QStandardItemModel* model, QList<QList<QStandardItem*>> rows);

// Sizes every column (but a last one that stretches) to its title and its widest text,
// unless the user has set that column's width on this grid before: user widths are kept
// per grid (by the view's object name) in the program's settings and win over the fit.
// Call after filling; the first call also starts remembering the user's widths.
void fitGridColumns(QTableView* view);
