/*
 * Fills the read-only grids and sizes their columns, remembering widths the user drags.
 * fillGridRows loads new rows with the proxy detached and applies the previous sort again.
 * fitGridColumns fits each visible column to its header hint and measured text, unless QSettings
 * holds a user width under "grids/" plus the view's object name. The kFitting property is set
 * around the program's own resizes, so the sectionResized handler, connected once by
 * rememberUserWidths, stores only the user's drags.
 */
#include "grid_fill.h"

#include <QHeaderView>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kFitting = "gridFitting";      // set while the program sizes columns
constexpr const char* kRemembers = "gridRemembers";  // the user's resizes are being watched
constexpr int kAir = 12;                             // a little room between neighbours
constexpr int kMeasured = 40;                        // longest texts measured per column

QString settingsKey(const QTableView* view)
{
    return QStringLiteral("grids/") + view->objectName();
}

QMap<int, int> userWidths(const QTableView* view)
{
    QMap<int, int> widths;
    // A view without an object name has no settings key, so its columns are always fitted and
    // their widths are never stored.
    if (view->objectName().isEmpty()) return widths;
    QSettings settings;
    const QVariantMap stored = settings.value(settingsKey(view)).toMap();
    for (auto it = stored.begin(); it != stored.end(); ++it) widths.insert(it.key().toInt(), it.value().toInt());
    return widths;
}

void rememberUserWidths(QTableView* view)
{
    if (view->property(kRemembers).toBool() || view->objectName().isEmpty()) return;
    view->setProperty(kRemembers, true);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, view,
                     [view](int section, int, int newSize) {
                         // Ignores the program's own resizes during a fit, and resizes made while
                         // the view is not visible.
                         if (view->property(kFitting).toBool() || !view->isVisible()) return;
                         if (section == view->horizontalHeader()->count() - 1) return;  // it stretches
                         QSettings settings;
                         QVariantMap stored = settings.value(settingsKey(view)).toMap();
                         stored.insert(QString::number(section), newSize);
                         settings.setValue(settingsKey(view), stored);
                     });
}

// The width a column's texts need: the longest texts by length are measured, which holds
// the widest one in practice and keeps the fit linear in the rows.
int contentWidth(const QTableView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    const int rows = model->rowCount();
    std::vector<std::pair<int, QString>> longest;
    longest.reserve(kMeasured + 1);
    for (int r = 0; r < rows; ++r) {
        QString text = model->index(r, column).data().toString();
        // Once 40 texts are kept, a text no longer than the shortest kept one is skipped.
        // Otherwise it is added, the list is sorted longest first, and the 41st entry is dropped.
        if (int(longest.size()) == kMeasured && text.size() <= longest.back().first) continue;
        const int size = int(text.size());
        longest.emplace_back(size, std::move(text));
        std::sort(longest.begin(), longest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (int(longest.size()) > kMeasured) longest.pop_back();
    }
    const QFontMetrics metrics(view->font());
    int width = 0;
    for (const auto& [size, text] : longest) width = std::max(width, metrics.horizontalAdvance(text));
    // Adds room for the focus frame on both sides, plus 6 pixels.
    return width + 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 6;
}

} // namespace

void fillGridRows(QSortFilterProxyModel* proxy, QStandardItemModel* model, QList<QList<QStandardItem*>> rows)
{
    // The sort column and order are read before the proxy is detached; sort() is applied again
    // only when a column was set (-1 means none).
    const int sortColumn = proxy->sortColumn();
    const Qt::SortOrder order = proxy->sortOrder();
    proxy->setSourceModel(nullptr);
    model->setRowCount(0);
    model->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) model->setItem(r, c, rows[r][c]);
    proxy->setSourceModel(model);
    if (sortColumn >= 0) proxy->sort(sortColumn, order);
}

void fitGridColumns(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    // A stretching last column takes the rest of the width; any other is fitted too.
    const int last = header->stretchLastSection() ? header->count() - 1 : header->count();
    const QMap<int, int> user = userWidths(view);
    view->setProperty(kFitting, true);
    for (int c = 0; c < last; ++c) {
        if (view->isColumnHidden(c)) continue;
        // Example: a header hint of 60 and texts measuring 90 give 90 + 12 = 102, unless a stored
        // user width for this column takes its place.
        const int fit = std::max(header->sectionSizeHint(c), contentWidth(view, c)) + kAir;
        view->setColumnWidth(c, user.value(c, fit));
    }
    view->setProperty(kFitting, false);
    rememberUserWidths(view);
}
