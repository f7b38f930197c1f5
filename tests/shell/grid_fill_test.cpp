/*
 * Checks fillGridRows and fitGridColumns on a table view shown through a sort proxy over an item
 * model. Replacing the rows must come as model resets only, with no row inserts or data changes,
 * and must keep the proxy's sort column and order. Fitting must make a column at least as wide as
 * its widest text and its header. A width the user set is kept, also for a new grid with the same
 * object name, and is stored in QSettings under grids/<name>.
 */
#include "grid_fill.h"

#include <QApplication>
#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

QList<QList<QStandardItem*>> rowsOf(const QStringList& rings)
{
    // Builds one two-cell row per ring; the second cell is "Hen" in every row.
    QList<QList<QStandardItem*>> rows;
    for (const QString& ring : rings)
        rows.append(QList<QStandardItem*>{new QStandardItem(ring), new QStandardItem("Hen")});
    return rows;
}

struct Grid {
    QTableView view;
    QStandardItemModel model{0, 2};
    QSortFilterProxyModel proxy;

    explicit Grid(const QString& name)
    {
        view.setObjectName(name);
        model.setHorizontalHeaderLabels({"Life Ring Number", "Sex of bird"});
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        // The last column stretches, so column 0 is the one whose fitted width is checked.
        view.horizontalHeader()->setStretchLastSection(true);
        view.resize(600, 300);
    }
};

TEST(GridFill, OneResetKeepsTheSortAndReplacesEveryRow)
{
    Grid g("gridFillOnce");
    fillGridRows(&g.proxy, &g.model, rowsOf({"B", "A"}));
    g.proxy.sort(0, Qt::DescendingOrder);
    QSignalSpy resets(&g.proxy, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&g.proxy, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&g.proxy, &QAbstractItemModel::dataChanged);
    QStringList rings;
    // Rings are NL25 followed by a zero-padded seven-digit count, so the descending sort must put
    // NL250001999 first.
    for (int i = 0; i < 2000; ++i) rings << QString("NL25%1").arg(i, 7, 10, QChar('0'));
    fillGridRows(&g.proxy, &g.model, rowsOf(rings));
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_GE(resets.count(), 1);
    ASSERT_EQ(g.proxy.rowCount(), 2000);
    EXPECT_EQ(g.proxy.index(0, 0).data().toString(), "NL250001999");
    EXPECT_EQ(g.proxy.sortColumn(), 0);
    EXPECT_EQ(g.proxy.sortOrder(), Qt::DescendingOrder);
}

TEST(GridFill, ColumnsFitTheirWidestTextAndKeepTheUsersWidth)
{
    // Removed before and after the test so that a width stored by an earlier run cannot change the
    // result.
    QSettings().remove("grids/gridFillWidths");
    const QString longest = "FRANCE-14-WMWMW.1234567";
    {
        Grid g("gridFillWidths");
        g.view.show();
        fillGridRows(&g.proxy, &g.model, rowsOf({"NL25", longest, "BE"}));
        fitGridColumns(&g.view);
        const QFontMetrics metrics(g.view.font());
        EXPECT_GT(g.view.columnWidth(0), metrics.horizontalAdvance(longest));
        EXPECT_GE(g.view.columnWidth(0), g.view.horizontalHeader()->sectionSizeHint(0));

        // The user narrows the column: later fills keep the user's width.
        g.view.horizontalHeader()->resizeSection(0, 77);
        fillGridRows(&g.proxy, &g.model, rowsOf({longest}));
        fitGridColumns(&g.view);
        EXPECT_EQ(g.view.columnWidth(0), 77);
    }
    // ... and so does the same grid the next time it is made.
    Grid again("gridFillWidths");
    fillGridRows(&again.proxy, &again.model, rowsOf({longest}));
    fitGridColumns(&again.view);
    EXPECT_EQ(again.view.columnWidth(0), 77);
    QSettings().remove("grids/gridFillWidths");
}

} // namespace
