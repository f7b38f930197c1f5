#pragma once
// Text helpers of the result site: escaping for HTML and CSV, and the file names made from
// race codes. Every text from the club database passes through one of these.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace club::web {

// &, <, >, " and ' as entities: safe in element content and in quoted attributes.
QString html(const QString& text);
// The same, appended to `out` (no copy: the big result pages are made of these).
void appendHtml(QString& out, const QString& text);

// One CSV field: quoted when it holds a separator, quote or line break (quotes doubled).
// A text that a spreadsheet would run as a formula (starting with =, +, -, @, tab or CR)
// gets a leading ' so it stays text.
QString csvText(const QString& text);

// A race's folder name in the site: its liberation date and site code, e.g.
// "2026-06-13-ORL1". Characters other than ASCII letters and digits in the code are
// written as "_" plus their UTF-8 bytes in hexadecimal, so any code gives a safe, stable
// name that never leaves the folder.
QString raceFolderName(const QString& liberCode, const QDate& liberDate);

}  // namespace club::web
