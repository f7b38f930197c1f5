/*
 * Lays out and paints a ReportDocument on A4 pages. Layout does all its measuring in the
 * constructor, in this order: type size, column widths, header cells, band heights, row heights,
 * then page breaks. paintPage then draws one planned page from those figures. paintReport walks a
 * painter across the pages. countPages, writeReportPdf and previewReport each set up a device and
 * use the same Layout; countPages and writeReportPdf both use 600 dpi, so the counted pages match
 * the written PDF.
 */
#include "report_renderer.h"

#include "report_logo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace club::reports {
namespace {

// Sizes are kept in millimetres and turned into device pixels by Layout::mm. kLeastCellPoints is
// the floor for shrinking the table type.
constexpr double kMarginMm = 10.0;
constexpr double kLogoMm = 22.0;
constexpr double kPadMm = 1.2;
constexpr double kLeastCellPoints = 5.0;

QFont makeFont(double points, bool bold = false)
{
    // DejaVu is installed with the program; the PDF embeds it, so the texts extract
    // back exactly.
    QFont font(QStringLiteral("DejaVu Sans"));
    // No ligatures: "fi" must come out of the PDF as two letters, not one glyph.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Only the header and cell fonts depend on the table's type size, with the header half a point
// smaller than the cells. The other fonts stay the same when Layout shrinks the table.
struct Fonts {
    explicit Fonts(double cellPoints)
        : head(makeFont(cellPoints - 0.5, true)), headPlain(makeFont(cellPoints - 0.5)), cell(makeFont(cellPoints)) {}
    QFont title = makeFont(14, true);
    QFont address = makeFont(10);
    QFont fieldLabel = makeFont(9);
    QFont fieldValue = makeFont(9, true);
    QFont pageHeader = makeFont(12.5, true);
    QFont head;
    QFont headPlain;
    QFont cell;
    QFont summaryLabel = makeFont(9.5);
    QFont summaryValue = makeFont(9.5, true);
    QFont footer = makeFont(8.5);
};

// Each page shows the rows from firstRow up to but not including endRow. columnHeader is false
// only on a last page that holds just the summary, and summary is true only on the last page.
struct PagePlan {
    int firstRow = 0;
    int endRow = 0;
    bool columnHeader = true;
    bool summary = false;
};

// A header cell: a column title, a group title or a group's common subtitle.
struct HeadCell {
    int firstCol;
    int span;
    int row;      // 0 or 1
    int rowSpan;  // 1 or 2
    QString text;
};

// The cache is keyed by a font's address, not its value, with a linear search over the few fonts
// in use. The stored metrics belong to the device they were made for.
const QFontMetricsF& metricsOf(std::vector<std::pair<const QFont*, QFontMetricsF>>& cache,
                               const QFont& font, QPaintDevice* device)
{
    for (auto& [f, m] : cache)
        if (f == &font) return m;
    cache.emplace_back(&font, QFontMetricsF(font, device));
    return cache.back().second;
}

class Layout {
public:
    Layout(const ReportDocument& doc, QPaintDevice* device)
        : doc_(doc), device_(device), fonts_(doc.cellPoints)
    {
        // The horizontal dpi serves both axes. At 600 dpi the 10 mm margin is about 236 pixels.
        dpi_ = device->logicalDpiX();
        const double w = device->width();
        const double h = device->height();
        content_ = QRectF(mm(kMarginMm), mm(kMarginMm), w - 2 * mm(kMarginMm), h - 2 * mm(kMarginMm));
        pad_ = mm(kPadMm);
        // Texts are never cut: when the columns cannot hold them, the whole table takes a
        // smaller type, down to a size still legible on paper.
        for (double points = doc.cellPoints; !computeColumns() && points > kLeastCellPoints;) {
            points = std::max(points - 0.5, kLeastCellPoints);
            fonts_ = Fonts(points);
            // Assigning fonts_ keeps the addresses of its fonts, so the cached metrics would still
            // match them. The cache must be cleared, or the old size's metrics would be used.
            metrics_.clear();
        }
        // The header cells and all heights need the column edges from computeColumns, and paginate
        // needs rowH_, so this order matters.
        computeHeadCells();
        titleBandH_ = titleBandHeight();
        pageHeaderH_ = doc.pageHeader.isEmpty() ? 0 : fm(fonts_.pageHeader).height() + mm(3);
        columnHeaderH_ = columnHeaderHeight();
        footerH_ = footerHeight();
        summaryH_ = summaryHeight();
        rowH_.reserve(doc.rows.size());
        // A line taller than a whole page (absurdly long texts) is cut to one page.
        const double maxRowH = content_.height() - footerH_ - mm(2) - pageHeaderH_ - columnHeaderH_;
        for (const QStringList& row : doc.rows) rowH_.push_back(std::min(rowHeight(row), std::max(maxRowH, mm(5))));
        paginate();
    }

    double mm(double v) const { return v * dpi_ / 25.4; }
    const std::vector<PagePlan>& pages() const { return pages_; }

    void paintPage(QPainter& p, int index) const
    {
        // The page header is drawn on every page, the title band only on the first, then the
        // column header if the plan asks for it, the rows, the summary 3 mm lower, and the footer
        // at the bottom.
        const PagePlan& plan = pages_[index];
        double y = content_.top();
        p.setPen(QPen(Qt::black, mm(0.2)));
        if (!doc_.pageHeader.isEmpty()) {
            p.setFont(fonts_.pageHeader);
            QRectF r(content_.left(), y, content_.width(), fm(fonts_.pageHeader).height());
            p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, doc_.pageHeader);
            p.drawLine(QPointF(content_.left(), y + r.height() + mm(1.2)),
                       QPointF(content_.right(), y + r.height() + mm(1.2)));
            y += pageHeaderH_;
        }
        if (index == 0) {
            paintTitleBand(p, y);
            y += titleBandH_;
        }
        if (plan.columnHeader) {
            paintColumnHeader(p, y);
            y += columnHeaderH_;
        }
        for (int i = plan.firstRow; i < plan.endRow; ++i) {
            paintRow(p, y, i);
            y += rowH_[i];
        }
        if (plan.summary) paintSummary(p, y + mm(3));
        paintFooter(p, index);
    }

private:
    const QFontMetricsF& fm(const QFont& font) const { return metricsOf(metrics_, font, device_); }

    double textHeight(const QFont& font, const QString& text, double width) const
    {
        const QFontMetricsF& m = fm(font);
        // A single line that fits takes one line's height without wrapping. Anything else is
        // measured word-wrapped in a very tall box, with its width kept at least 1.
        if (text.isEmpty() || (m.horizontalAdvance(text) <= width && !text.contains('\n')))
            return m.height();
        return m.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e9), Qt::TextWordWrap, text).height();
    }

    // Widest single line of a text, and its widest word (where a wrapped text can break).
    struct TextWidths {
        double line = 0;
        double word = 0;
    };
    TextWidths widthsOf(const QFont& font, const QString& text) const
    {
        TextWidths w;
        const QFontMetricsF& m = fm(font);
        // A text without a blank or a newline cannot wrap, so its line and its word are the same
        // width.
        if (!text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('\n'))) {
            w.line = w.word = m.horizontalAdvance(text);
            return w;
        }
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            w.line = std::max(w.line, m.horizontalAdvance(line));
            // Empty parts are skipped, so double blanks do not make zero-width words.
            for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                w.word = std::max(w.word, m.horizontalAdvance(word));
        }
        return w;
    }

    // A column is as wide as its widest text on one line, and never narrower than its
    // title on one line; the room left over goes to the columns by weight. When the texts
    // do not fit side by side, texts with blanks wrap, but never inside a word. Returns
    // false when even that is too wide for the page (the caller takes a smaller font).
    bool computeColumns()
    {
        colX_.clear();
        const int n = static_cast<int>(doc_.columns.size());
        // Both paddings plus one pixel of slack, added to every width measured here.
        const double extraPad = 2 * pad_ + 1;
        std::vector<double> need(n, 0), least(n, 0);
        for (int i = 0; i < n; ++i) {
            const ReportColumn& col = doc_.columns[i];
            // A grouped column with a common subtitle does not show its own title, so that title
            // does not set the column's width.
            const bool titleShown = col.group.isEmpty() || col.groupSub.isEmpty();
            const double title = titleShown ? widthsOf(headFont(), col.title).line : 0;
            need[i] = least[i] = title;
        }
        for (const QStringList& row : doc_.rows)
            for (int i = 0; i < n && i < row.size(); ++i) {
                if (row[i].isEmpty()) continue;
                const TextWidths w = widthsOf(fonts_.cell, row[i]);
                need[i] = std::max(need[i], w.line);
                least[i] = std::max(least[i], w.word);
            }
        for (int i = 0; i < n; ++i) {
            need[i] += extraPad;
            least[i] += extraPad;
        }
        // A group's title (and common subtitle) needs the width of its columns together.
        for (int i = 0; i < n;) {
            int end = i + 1;
            if (doc_.columns[i].group.isEmpty()) { i = end; continue; }
            while (end < n && doc_.columns[end].group == doc_.columns[i].group) ++end;
            const double title = std::max(widthsOf(headFont(), doc_.columns[i].group).line,
                                          widthsOf(headFont(), doc_.columns[i].groupSub).line) + extraPad;
            double have = 0;
            for (int c = i; c < end; ++c) have += least[c];
            if (have < title)
                for (int c = i; c < end; ++c) {
                    least[c] += (title - have) / (end - i);
                    need[c] = std::max(need[c], least[c]);
                }
            i = end;
        }
        double needed = 0, leastTotal = 0, weights = 0;
        for (int i = 0; i < n; ++i) {
            needed += need[i];
            leastTotal += least[i];
            // Weights are floored at 0.01, so zero or negative weights still get a share and the
            // divisor is never zero.
            weights += std::max(doc_.columns[i].weight, 0.01);
        }
        const double room = content_.width();
        // The 0.01 tolerance keeps rounding from turning an exact fit into a shrink.
        const bool fits = leastTotal <= room + 0.01;
        std::vector<double> width(n, 0);
        if (!fits) {
            // Only with the smallest type left: each column its share of the page.
            for (int i = 0; i < n; ++i) width[i] = room * least[i] / leastTotal;
        } else if (needed <= room) {
            // Every text fits on one line, so the spare room goes out by weight. For example, with
            // 200 spare and weights 1 and 3, the columns get 50 and 150 more.
            for (int i = 0; i < n; ++i)
                width[i] = need[i] + (room - needed) * std::max(doc_.columns[i].weight, 0.01) / weights;
        } else {
            // Each column gets its least width plus the same fraction of its remaining want. For
            // example, leastTotal 600, needed 1000 and room 800 give a share of 0.5, so a column
            // with least 100 and need 300 becomes 200.
            const double share = (room - leastTotal) / (needed - leastTotal);
            for (int i = 0; i < n; ++i) width[i] = least[i] + (need[i] - least[i]) * share;
        }
        colX_.push_back(content_.left());
        for (double w : width) colX_.push_back(colX_.back() + w);
        // The last edge is set to the right margin so rounding cannot leave a gap or overshoot.
        if (n > 0) colX_.back() = content_.right();
        return fits;
    }

    void computeHeadCells()
    {
        const auto& cols = doc_.columns;
        // There are two header rows as soon as one column is grouped. Ungrouped columns then take
        // both rows with one cell.
        headRows_ = std::any_of(cols.begin(), cols.end(), [](const ReportColumn& c) { return !c.group.isEmpty(); }) ? 2 : 1;
        for (int i = 0; i < cols.size();) {
            if (cols[i].group.isEmpty()) {
                headCells_.push_back({i, 1, 0, headRows_, cols[i].title});
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < cols.size() && cols[end].group == cols[i].group) ++end;
            // The group title spans its columns on the first row. The second row holds either the
            // common subtitle across all of them or each column's own title.
            headCells_.push_back({i, end - i, 0, 1, cols[i].group});
            if (!cols[i].groupSub.isEmpty())
                headCells_.push_back({i, end - i, 1, 1, cols[i].groupSub});
            else
                for (int c = i; c < end; ++c) headCells_.push_back({c, 1, 1, 1, cols[c].title});
            i = end;
        }
    }

    QRectF spanRect(int firstCol, int span, double y, double h) const
    {
        return QRectF(colX_[firstCol], y, colX_[firstCol + span] - colX_[firstCol], h);
    }

    const QFont& headFont() const { return doc_.boldColumnTitles ? fonts_.head : fonts_.headPlain; }

    double columnHeaderHeight()
    {
        if (doc_.columns.isEmpty()) return 0;
        // Each header line is as tall as its tallest single-line cell.
        std::vector<double> lineH(headRows_, fm(headFont()).height());
        for (const HeadCell& c : headCells_) {
            if (c.rowSpan != 1) continue;
            const double w = colX_[c.firstCol + c.span] - colX_[c.firstCol] - 2 * pad_;
            lineH[c.row] = std::max(lineH[c.row], textHeight(headFont(), c.text, w));
        }
        double total = 0;
        for (double h : lineH) total += h + 2 * pad_;
        for (const HeadCell& c : headCells_) {
            if (c.rowSpan != 2) continue;
            // Cells taking both rows always cover one column, so their width is just that
            // column's.
            const double w = colX_[c.firstCol + 1] - colX_[c.firstCol] - 2 * pad_;
            total = std::max(total, textHeight(headFont(), c.text, w) + 2 * pad_);
        }
        // With two rows, headLineH_ is the first row's height, and paintColumnHeader gives the
        // second row the rest of the total.
        headLineH_ = headRows_ == 2 ? lineH[0] + 2 * pad_ : total;
        return total;
    }

    double rowHeight(const QStringList& row) const
    {
        // Even a row of empty cells is one line tall.
        double h = fm(fonts_.cell).height();
        for (int c = 0; c < doc_.columns.size() && c < row.size(); ++c) {
            const double w = colX_[c + 1] - colX_[c] - 2 * pad_;
            h = std::max(h, textHeight(fonts_.cell, row[c], w));
        }
        return h + 2 * pad_;
    }

    // With a logo, the title texts start 5 mm to the right of it.
    double titleTextLeft() const { return content_.left() + (doc_.logo ? mm(kLogoMm + 5) : 0); }

    double fieldLineHeight(const QList<ReportField>& line) const
    {
        // A field line's width is split equally between its fields. Each value wraps in its cell
        // after the label's width and a 2 mm gap.
        const double cellW = (content_.right() - titleTextLeft()) / std::max<qsizetype>(line.size(), 1);
        double h = fm(fonts_.fieldValue).height();
        for (const ReportField& f : line) {
            const double labelW = fm(fonts_.fieldLabel).horizontalAdvance(f.label + ' ');
            h = std::max(h, textHeight(fonts_.fieldValue, f.value, cellW - labelW - mm(2)));
        }
        return h + mm(0.8);
    }

    double titleBandHeight() const
    {
        const double textW = content_.right() - titleTextLeft();
        double h = 0;
        // The 1.5 mm after the title matches the step in paintTitleBand.
        if (!doc_.title.isEmpty()) h += titleTextHeight(textW) + mm(1.5);
        h += doc_.addressLines.size() * fm(fonts_.address).height();
        if (!doc_.titleFields.isEmpty()) {
            // The gap before the fields is added only when a title or address comes first, as
            // paintTitleBand does.
            if (h > 0) h += mm(2);
            for (const auto& line : doc_.titleFields) h += fieldLineHeight(line);
        }
        // The band is never shorter than the logo.
        if (doc_.logo) h = std::max(h, mm(kLogoMm));
        return h + mm(4);
    }

    double titleTextHeight(double width) const
    {
        // The 60 mm cap keeps a very long title from filling the first page, both here and when
        // painting.
        return std::min(textHeight(fonts_.title, doc_.title, width), mm(60));
    }

    double summaryHeight() const
    {
        if (doc_.summary.isEmpty()) return 0;
        return mm(3) + doc_.summary.size() * (fm(fonts_.summaryValue).height() + mm(0.8));
    }

    double footerHeight() const
    {
        double h = mm(2) + fm(fonts_.footer).height();
        // Signatures add a 9 mm row above the page text, matching paintFooter.
        if (!doc_.signatures.isEmpty()) h += mm(9);
        return h;
    }

    void paginate()
    {
        // The rows stop 2 mm above the footer line.
        const double bottom = content_.bottom() - footerH_ - mm(2);
        PagePlan page;
        // Only the first page's rows start below the title band.
        double y = content_.top() + pageHeaderH_ + titleBandH_ + columnHeaderH_;
        const int n = static_cast<int>(rowH_.size());
        for (int i = 0; i < n; ++i) {
            // A line never breaks: it goes whole to the next page, unless it is the only
            // line of its page (the first page also holds the title band).
            if (y + rowH_[i] > bottom && (i > page.firstRow || (i == 0 && pages_.empty()))) {
                page.endRow = i;
                pages_.push_back(page);
                page = PagePlan{i, i, true, false};
                // Later pages start below the page header and the column header only.
                y = content_.top() + pageHeaderH_ + columnHeaderH_;
            }
            y += rowH_[i];
        }
        page.endRow = n;
        // A summary that does not fit below the last row gets its own page, with no rows and no
        // column header.
        if (summaryH_ > 0 && y + summaryH_ > bottom) {
            pages_.push_back(page);
            page = PagePlan{n, n, false, false};
        }
        page.summary = summaryH_ > 0;
        pages_.push_back(page);
    }

    void paintTitleBand(QPainter& p, double y) const
    {
        if (doc_.logo) drawClubLogo(p, QRectF(content_.left(), y, mm(kLogoMm), mm(kLogoMm)));
        const double x = titleTextLeft();
        const double w = content_.right() - x;
        double ty = y;
        if (!doc_.title.isEmpty()) {
            const double h = titleTextHeight(w);
            p.setFont(fonts_.title);
            p.drawText(QRectF(x, ty, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, doc_.title);
            ty += h + mm(1.5);
        }
        p.setFont(fonts_.address);
        for (const QString& line : doc_.addressLines) {
            const double h = fm(fonts_.address).height();
            p.drawText(QRectF(x, ty, w, h), Qt::AlignLeft | Qt::AlignTop, line);
            ty += h;
        }
        // This gap matches the one titleBandHeight adds when a title or address precedes the
        // fields.
        if (!doc_.titleFields.isEmpty() && ty > y) ty += mm(2);
        for (const auto& line : doc_.titleFields) {
            const double lineH = fieldLineHeight(line);
            // The cells are the same equal split as fieldLineHeight, with 2 mm of each cell left
            // blank.
            const double cellW = w / std::max<qsizetype>(line.size(), 1);
            for (int i = 0; i < line.size(); ++i)
                paintField(p, QRectF(x + i * cellW, ty, cellW - mm(2), lineH), line[i],
                           fonts_.fieldLabel, fonts_.fieldValue);
            ty += lineH;
        }
    }

    void paintField(QPainter& p, const QRectF& r, const ReportField& f, const QFont& labelFont,
                    const QFont& valueFont) const
    {
        p.setFont(labelFont);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, f.label);
        // The label width includes a trailing space, and an empty label takes no width at all.
        const double labelW = f.label.isEmpty() ? 0 : fm(labelFont).horizontalAdvance(f.label + ' ');
        p.setFont(valueFont);
        p.drawText(QRectF(r.left() + labelW, r.top(), std::max(r.width() - labelW, 1.0), r.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, f.value);
    }

    void paintColumnHeader(QPainter& p, double y) const
    {
        if (doc_.columns.isEmpty()) return;
        p.setFont(headFont());
        for (const HeadCell& c : headCells_) {
            // Second-row cells start below the first row's height.
            const double top = c.row == 0 ? y : y + headLineH_;
            // A cell spanning every header row is the header's full height. Otherwise it is the
            // first row's height or the rest.
            const double h = c.rowSpan == headRows_ ? columnHeaderH_
                             : (c.row == 0 ? headLineH_ : columnHeaderH_ - headLineH_);
            const QRectF r = spanRect(c.firstCol, c.span, top, h);
            p.drawRect(r);
            // Group titles and spanning texts are centred; a column title follows its column.
            const bool centred = c.span > 1 || (c.rowSpan == 1 && headRows_ == 2 && c.row == 0);
            const int hAlign = centred ? int(Qt::AlignHCenter)
                                       : int(doc_.columns[c.firstCol].align & Qt::AlignHorizontal_Mask);
            p.drawText(r.adjusted(pad_, pad_, -pad_, -pad_), hAlign | Qt::AlignVCenter | Qt::TextWordWrap, c.text);
        }
    }

    void paintRow(QPainter& p, double y, int index) const
    {
        const QStringList& row = doc_.rows[index];
        const double h = rowH_[index];
        p.setFont(fonts_.cell);
        for (int c = 0; c < doc_.columns.size(); ++c) {
            // Empty and missing cells draw no text, but the row's lines are still drawn.
            if (c >= row.size() || row[c].isEmpty()) continue;
            const QRectF r(colX_[c] + pad_, y + pad_, colX_[c + 1] - colX_[c] - 2 * pad_, h - 2 * pad_);
            p.drawText(r, int(doc_.columns[c].align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextWordWrap,
                       row[c]);
        }
        // Each row draws its left, right and bottom edges. Its top edge is the column header's
        // bottom or the row above.
        const double left = colX_.front(), right = colX_.back(), bottom = y + h;
        p.drawLine(QPointF(left, y), QPointF(left, bottom));
        p.drawLine(QPointF(right, y), QPointF(right, bottom));
        p.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        if (doc_.frame == DetailFrame::Grid)
            for (size_t c = 1; c + 1 < colX_.size(); ++c) p.drawLine(QPointF(colX_[c], y), QPointF(colX_[c], bottom));
    }

    void paintSummary(QPainter& p, double y) const
    {
        double labelW = 0;
        // All labels share the widest label's width, so the values line up in one column.
        for (const ReportField& f : doc_.summary)
            labelW = std::max(labelW, fm(fonts_.summaryLabel).horizontalAdvance(f.label + ' '));
        const double lineH = fm(fonts_.summaryValue).height() + mm(0.8);
        for (const ReportField& f : doc_.summary) {
            p.setFont(fonts_.summaryLabel);
            p.drawText(QRectF(content_.left(), y, labelW, lineH), Qt::AlignLeft | Qt::AlignTop, f.label);
            p.setFont(fonts_.summaryValue);
            p.drawText(QRectF(content_.left() + labelW, y, content_.width() - labelW, lineH),
                       Qt::AlignLeft | Qt::AlignTop, f.value);
            y += lineH;
        }
    }

    void paintFooter(QPainter& p, int index) const
    {
        const QFontMetricsF& m = fm(fonts_.footer);
        // The footer is placed from the bottom of the content area upwards.
        double y = content_.bottom() - footerH_;
        p.setFont(fonts_.footer);
        p.drawLine(QPointF(content_.left(), y), QPointF(content_.right(), y));
        y += mm(2);
        if (!doc_.signatures.isEmpty()) {
            // Signature fields: each name followed by a line to sign on.
            const double lineY = y + mm(6);
            double x = content_.left();
            p.drawText(QPointF(x, lineY), doc_.signatureLabel);
            x += m.horizontalAdvance(doc_.signatureLabel + ' ') + mm(2);
            // The room right of the label is split equally. Each signing line runs from after its
            // name to 5 mm before the next slot.
            const double slot = (content_.right() - x) / doc_.signatures.size();
            for (const QString& s : doc_.signatures) {
                p.drawText(QPointF(x, lineY), s);
                const double lineStart = x + m.horizontalAdvance(s + ' ');
                p.drawLine(QPointF(lineStart, lineY + mm(0.5)), QPointF(x + slot - mm(5), lineY + mm(0.5)));
                x += slot;
            }
            y += mm(9);
        }
        // The total page count is already known because paginate ran in the constructor.
        const QString pageText = QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages_.size());
        const double pageW = m.horizontalAdvance(pageText);
        double x = content_.left();
        for (const ReportField& f : doc_.footerFields) {
            const QString text = f.label + ' ' + f.value;
            // Footer fields run left to right and are cut off before the page text.
            p.drawText(QRectF(x, y, content_.right() - pageW - x, m.height()), Qt::AlignLeft | Qt::AlignTop, text);
            x += m.horizontalAdvance(text) + mm(10);
        }
        p.drawText(QRectF(content_.right() - pageW, y, pageW, m.height()), Qt::AlignRight | Qt::AlignTop, pageText);
    }

    const ReportDocument& doc_;
    QPaintDevice* device_;
    Fonts fonts_;
    mutable std::vector<std::pair<const QFont*, QFontMetricsF>> metrics_;
    double dpi_ = 72;
    QRectF content_;
    double pad_ = 0;
    std::vector<double> colX_;
    std::vector<HeadCell> headCells_;
    int headRows_ = 1;
    double headLineH_ = 0;
    double titleBandH_ = 0, pageHeaderH_ = 0, columnHeaderH_ = 0, footerH_ = 0, summaryH_ = 0;
    std::vector<double> rowH_;
    std::vector<PagePlan> pages_;
};

void setUpA4(QPagedPaintDevice* device)
{
    // Zero device margins, because Layout applies its own 10 mm margin on every side.
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

}  // namespace

int paintReport(const ReportDocument& doc, QPagedPaintDevice* device)
{
    QPainter painter;
    // 0 means failure. Paginate always plans at least one page, so a successful paint returns at
    // least 1.
    if (!painter.begin(device)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    Layout layout(doc, device);
    const int n = static_cast<int>(layout.pages().size());
    for (int i = 0; i < n; ++i) {
        // Every page except the first needs newPage before it is painted.
        if (i > 0 && !device->newPage()) return 0;
        layout.paintPage(painter, i);
    }
    return painter.end() ? n : 0;
}

int countPages(const ReportDocument& doc)
{
    // Measure on a PDF device of the resolution we write with; nothing is written.
    QPdfWriter writer(QStringLiteral("/dev/null"));
    // The same resolution as writeReportPdf, so fonts measure and rows break as they will in the
    // written file.
    writer.setResolution(600);
    setUpA4(&writer);
    return static_cast<int>(Layout(doc, &writer).pages().size());
}

bool writeReportPdf(const ReportDocument& doc, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // Without an application instance the fonts cannot be used, so the function stops with a
    // message instead.
    if (!QGuiApplication::instance()) return fail(QStringLiteral("Printing needs a running application."));
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed paint
    // leaves any existing file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    {
        // The writer lives in an inner scope so it is gone before the file is committed.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(doc.documentName);
        writer.setCreator(QStringLiteral("clubmgr"));
        setUpA4(&writer);
        if (paintReport(doc, &writer) == 0) {
            file.cancelWriting();
            return fail(QStringLiteral("Cannot paint the report into %1.").arg(path));
        }
    }
    if (!file.commit()) return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

bool previewReport(const ReportDocument& doc, QWidget* parent)
{
    // A full page with zero margins, like the PDF, so Layout's margins give the same positions in
    // the preview as in the file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    printer.setDocName(doc.documentName);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle(doc.documentName);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter* p) { paintReport(doc, p); });
    dialog.resize(900, 1000);
    // The preview accepts itself once it has printed; closing it rejects.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace club::reports
