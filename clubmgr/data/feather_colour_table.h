#pragma once

#include <QList>
#include <QMap>
#include <QString>

class TdmLCXS;

// The feather colours (LCX_FeatherColor): colour code and name.

struct FeatherColorRow {
    QString colorType;
    QString feathColor;
};
// Every colour, in table order.
QList<FeatherColorRow> selectFeatherColors(TdmLCXS& dm);
// Colour code -> colour name; the first name of a code (in table order) wins.
QMap<QString, QString> featherColourNames(TdmLCXS& dm);
void insertFeatherColor(TdmLCXS& dm, const QString& colorType, const QString& feathColor);
int deleteFeatherColorsNamed(TdmLCXS& dm, const QString& feathColor);
