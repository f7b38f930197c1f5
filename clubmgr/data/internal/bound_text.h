#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// How the register tables bind text (used by their modules in this folder only).

// Bound as '' rather than NULL, so a later "= ''" finds it.
inline QVariant boundText(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Bound as NULL when empty: columns the program leaves empty rather than blank.
inline QVariant boundTextOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// "The column still holds what was read", for an update that only applies then. The pages
// read a NULL as empty text, so NULL and '' count as the same value.
inline QString sqlUnchanged(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("COALESCE(%1, '') = ?").arg(c);
    return parts.join(QStringLiteral(" AND "));
}
