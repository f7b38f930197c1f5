/*
 * Reads a PDF's layout through two poppler command-line tools and checks it for cut or colliding
 * text. readPdfGeometry first parses the XHTML of pdftotext -bbox-layout for each page size and
 * word box, which fixes the page count. readLines then renders each page alone to SVG with
 * pdftocairo and collects the straight path segments, mapped through the transforms of their
 * enclosing groups. problems() compares every word with the printable area, with the horizontal
 * and vertical segments of its page, and with each later word. A failing tool becomes a gtest
 * failure and an empty result.
 */
#include "pdf_geometry.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QByteArray run(const QString& program, const QStringList& args)
{
    // Waits at most 60 s; a timeout or a nonzero exit adds a test failure with the tool's stderr
    // and returns empty output, so readPdfGeometry then finds no pages.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

double attr(const QXmlStreamReader& xml, const char* name)
{
    // A missing or non-numeric attribute reads as 0.
    return xml.attributes().value(QLatin1String(name)).toDouble();
}

QTransform parseTransform(const QStringView text)
{
    // Only the matrix(a b c d e f) form is read; any other transform, or a matrix without exactly
    // six numbers, gives the identity. QTransform's six arguments take SVG's a to f in the same
    // order.
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    const QRegularExpressionMatch m = matrix.match(text.toString());
    if (!m.hasMatch()) return {};
    const QStringList v = m.captured(1).split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    if (v.size() != 6) return {};
    return QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                      v[5].toDouble());
}

// The straight segments of an SVG path as cairo writes it (absolute M, L, Z; curves are
// skipped, they are no rules).
QList<QLineF> segmentsOf(const QString& d, const QTransform& t)
{
    QList<QLineF> out;
    // Commas become spaces so a pair like "10,20" splits into two tokens; a token that is no M, L,
    // Z or C is skipped one at a time.
    const QStringList tokens = QString(d).replace(',', ' ').split(' ', Qt::SkipEmptyParts);
    QPointF current, start;
    for (int i = 0; i < tokens.size();) {
        const QString op = tokens[i++];
        // Reads the next two tokens as a point; past the end value() gives an empty string and so
        // 0.
        auto point = [&] {
            const QPointF p(tokens.value(i).toDouble(), tokens.value(i + 1).toDouble());
            i += 2;
            return p;
        };
        if (op == "M") {
            current = start = point();
        } else if (op == "L") {
            const QPointF p = point();
            out << t.map(QLineF(current, p));
            current = p;
        } else if (op == "Z") {
            // The closing segment is added only when the pen is not already at the start, so a
            // rectangle drawn back to its first point and then closed gives four segments, not
            // five.
            if (current != start) out << t.map(QLineF(current, start));
            current = start;
        } else if (op == "C") {
            // A curve's two control points are consumed, and only its end point moves the pen.
            point();
            point();
            current = point();
        }
    }
    return out;
}

QList<QList<QLineF>> readLines(const QString& pdfPath, int pageCount)
{
    QList<QList<QLineF>> pages;
    QTemporaryDir dir;
    for (int page = 1; page <= pageCount; ++page) {
        const QString svg = dir.filePath(QStringLiteral("page%1.svg").arg(page));
        // -f and -l both set to the same number render that single page.
        run(QStringLiteral("pdftocairo"), {"-svg", "-f", QString::number(page), "-l", QString::number(page), pdfPath, svg});
        QFile file(svg);
        QList<QLineF> lines;
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no SVG of page " << page;
            // An unreadable SVG still appends an empty list, so list index i keeps matching page
            // i.
            pages << lines;
            continue;
        }
        QXmlStreamReader xml(&file);
        // The bottom entry is the identity and is never popped, so a stray </g> cannot empty the
        // stack.
        QList<QTransform> stack{QTransform()};
        int hidden = 0; // inside <defs>, <symbol> or <clipPath>: not drawn as is
        while (!xml.atEnd()) {
            xml.readNext();
            const QStringView name = xml.name();
            // Tested on both start and end tags, so hidden goes up and down in pairs.
            const bool definition = name == u"defs" || name == u"symbol" || name == u"clipPath";
            if (xml.isStartElement()) {
                if (definition) ++hidden;
                // In a QTransform product the left factor applies first: the element's own
                // transform, then the groups around it.
                const QTransform t = parseTransform(xml.attributes().value(QLatin1String("transform"))) * stack.last();
                // Only groups push, so a path's own transform reaches just its own segments.
                if (name == u"g") stack << t;
                if (name == u"path" && hidden == 0)
                    lines << segmentsOf(xml.attributes().value(QLatin1String("d")).toString(), t);
            } else if (xml.isEndElement()) {
                if (definition) --hidden;
                if (name == u"g" && stack.size() > 1) stack.removeLast();
            }
        }
        pages << lines;
    }
    return pages;
}

QString describe(const PdfWord& w)
{
    return QStringLiteral("\"%1\" at (%2, %3)-(%4, %5)")
        .arg(w.text)
        .arg(w.box.left(), 0, 'f', 1)
        .arg(w.box.top(), 0, 'f', 1)
        .arg(w.box.right(), 0, 'f', 1)
        .arg(w.box.bottom(), 0, 'f', 1);
}

} // namespace

PdfGeometry readPdfGeometry(const QString& pdfPath)
{
    PdfGeometry out;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {"-bbox-layout", pdfPath, "-"}));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"page") {
            out.pages << PdfPage{QSizeF(attr(xml, "width"), attr(xml, "height")), {}, {}};
        } else if (xml.name() == u"word" && !out.pages.isEmpty()) {
            const QRectF box(QPointF(attr(xml, "xMin"), attr(xml, "yMin")), QPointF(attr(xml, "xMax"), attr(xml, "yMax")));
            // Words met before any page element are dropped.
            out.pages.last().words << PdfWord{box, xml.readElementText()};
        }
    }
    const QList<QList<QLineF>> lines = readLines(pdfPath, int(out.pages.size()));
    // Pages and line lists are paired by index; surplus entries on either side are ignored.
    for (int i = 0; i < out.pages.size() && i < lines.size(); ++i) out.pages[i].lines = lines[i];
    return out;
}

bool PdfGeometry::hasWord(const QString& text) const
{
    // Compares whole word texts, so a string the layout split into two words is not found.
    for (const PdfPage& page : pages)
        for (const PdfWord& w : page.words)
            if (w.text == text) return true;
    return false;
}

QStringList PdfGeometry::problems() const
{
    // 5 mm is about 14.17 pt.
    constexpr double kMargin = 5 / 25.4 * 72;  // 5 mm in points
    constexpr double kSlack = 0.6;            // the word boxes are font boxes, not ink
    QStringList out;
    for (int p = 0; p < pages.size(); ++p) {
        const PdfPage& page = pages[p];
        const QString where = QStringLiteral("page %1: ").arg(p + 1);
        const QRectF printable = QRectF(QPointF(0, 0), page.size).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        for (int i = 0; i < page.words.size(); ++i) {
            const PdfWord& w = page.words[i];
            // Example: a box (100, 200)-(150, 210) shrinks to (100.6, 200.6)-(149.4, 209.4); a
            // vertical rule at x = 149.5 then passes, one at x = 149.0 is reported. The
            // printable-area test uses the unshrunk box.
            const QRectF inner = w.box.adjusted(kSlack, kSlack, -kSlack, -kSlack);
            if (!printable.contains(w.box)) out << where + describe(w) + " leaves the printable page";
            for (const QLineF& line : page.lines) {
                const double left = std::min(line.x1(), line.x2()), right = std::max(line.x1(), line.x2());
                const double top = std::min(line.y1(), line.y2()), bottom = std::max(line.y1(), line.y2());
                // A segment that is neither vertical nor horizontal within 0.01 pt is not checked
                // against the word.
                const bool vertical = right - left < 0.01, horizontal = bottom - top < 0.01;
                if (vertical && left > inner.left() && left < inner.right() && top < inner.bottom() && bottom > inner.top())
                    out << where + describe(w) + QStringLiteral(" crosses the rule at x = %1").arg(left, 0, 'f', 1);
                if (horizontal && top > inner.top() && top < inner.bottom() && left < inner.right() && right > inner.left())
                    out << where + describe(w) + QStringLiteral(" crosses the rule at y = %1").arg(top, 0, 'f', 1);
            }
            // Starting at i + 1 compares each pair of words once, so each overlap is reported
            // once.
            for (int j = i + 1; j < page.words.size(); ++j)
                if (inner.intersects(page.words[j].box.adjusted(kSlack, kSlack, -kSlack, -kSlack)))
                    out << where + describe(w) + " overlaps " + describe(page.words[j]);
        }
    }
    return out;
}
