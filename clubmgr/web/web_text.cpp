/*
 * Turns database texts into HTML-escaped text, CSV fields and race folder names. html builds a
 * fresh string through appendHtml, so both escape the same five characters.
 */
#include "web_text.h"

namespace club::web {

QString html(const QString& text)
{
    QString out;
    // Reserves the text's length plus 8, which covers a few escapes; a longer result simply grows
    // the string.
    out.reserve(text.size() + 8);
    appendHtml(out, text);
    return out;
}

void appendHtml(QString& out, const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
}

QString csvText(const QString& text)
{
    QString t = text;
    // The formula guard runs before quoting, so "=1,2" first becomes "'=1,2" and then, holding a
    // comma, is written as the quoted field "'=1,2" in double quotes.
    if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.front())) t.prepend(QLatin1Char('\''));
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
        t.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + t.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return t;
}

QString raceFolderName(const QString& liberCode, const QDate& liberDate)
{
    QString name = liberDate.isValid() ? liberDate.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("nodate");
    name += QLatin1Char('-');
    // Works byte by byte on the UTF-8 form, so each non-ASCII character gives one "_XX" per byte:
    // a space gives "_20", and "é" gives "_C3_A9".
    for (const char b : liberCode.toUtf8()) {
        const auto u = static_cast<unsigned char>(b);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            name += QLatin1Char(b);
        else
            name += QStringLiteral("_%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return name;
}

}  // namespace club::web
