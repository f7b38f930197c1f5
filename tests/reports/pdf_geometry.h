#pragma once
// Where things lie on the pages of a PDF: the words with their boxes (pdftotext
// -bbox-layout) and the straight lines drawn (pdftocairo -svg), in points from the top
// left corner of the page. For tests that look for cut or overlapping text.

#include <QList>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

struct PdfWord {
    QRectF box;
    QString text;
};

struct PdfPage {
    QSizeF size;
    QList<PdfWord> words;
    QList<QLineF> lines;  // straight segments of the drawn paths (rules, frames)
};

struct PdfGeometry {
    QList<PdfPage> pages;

    bool hasWord(const QString& text) const;
    // Every word that lies outside the page's printable area (5 mm from each edge),
    // crosses a drawn line or overlaps another word, described for a failure message.
    QStringList problems() const;
};

PdfGeometry readPdfGeometry(const QString& pdfPath);
