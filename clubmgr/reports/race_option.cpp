/*
 * Turns the --race text into a race code without any widgets. Control characters are refused
 * before any trimming. The text is then split at "/", each side is trimmed and the sides are
 * joined, and the result is checked against kMaxRaceCodeLength. Every refusal goes through one
 * lambda, which writes a one-line message quoting the given text and returns false without
 * touching *code.
 */
#include "race_option.h"

#include <QStringList>

namespace club::reports {

namespace {

bool isControl(QChar c)
{
    // Format, surrogate and unassigned characters count as control characters too, so a zero-width
    // character or a lone surrogate is refused with the same message.
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
        || c.category() == QChar::Other_Surrogate || c.category() == QChar::Other_NotAssigned;
}

}  // namespace

bool parseRaceOption(const QString& text, QString* code, QString* error)
{
    auto refuse = [&](const QString& why) {
        // The text as given, but on one line and of a readable length.
        QString shown = text.left(40);
        for (QChar& c : shown)
            if (isControl(c))
                c = QLatin1Char('?');
        *error = QStringLiteral("--race \"%1\" is not a race code (1A2B0819 or \"1A2B / 0819\"): %2.").arg(shown, why);
        return false;
    };
    // The raw text is checked before trimming, so a trailing tab or newline is refused rather than
    // quietly trimmed away.
    for (const QChar c : text)
        if (isControl(c))
            return refuse(QStringLiteral("it holds a control character"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return refuse(QStringLiteral("it is empty"));
    // For example, "1A2B / 0819" splits into "1A2B " and " 0819", which join as "1A2B0819". A text
    // without "/" is one side and is the code itself.
    const QStringList sides = t.split(QLatin1Char('/'));
    if (sides.size() > 2)
        return refuse(QStringLiteral("it has more than one \"/\""));
    QString joined;
    for (const QString& side : sides) {
        if (side.trimmed().isEmpty())
            return refuse(QStringLiteral("a side of the \"/\" is empty"));
        joined += side.trimmed();
    }
    // The length is checked after joining, so "1A2B / 08190" gives 9 characters and is refused.
    if (joined.size() > kMaxRaceCodeLength)
        return refuse(QStringLiteral("a race code has at most %1 characters").arg(kMaxRaceCodeLength));
    *code = joined;
    return true;
}

}  // namespace club::reports
