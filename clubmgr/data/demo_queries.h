#pragma once

#include "pigeon_table.h"

#include <QList>
#include <QString>
#include <QVariant>

class TdmLCXS;

// Statements of the demo devices' control window.
namespace demoq {

// A pigeon of the register (ring number, chip, secret code and loft filled in) with its
// loft's name.
struct DemoPigeon : PigeonRow {
    QString loftName;
};
// Every pigeon of the register, by loft and ring number, with its loft's name.
QList<DemoPigeon> demoPigeons(TdmLCXS& dm);

// RandomCode of the pigeon's most recently marked race entry; null when it has none.
QVariant newestEntryCode(TdmLCXS& dm, const QString& pRingNo);

} // namespace demoq
