#pragma once
// The loft register: saving and deleting lofts (club members) with their distance rows.

#include "loft_table.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TdmLCXS;

namespace members {

struct LoftSaveResult {
    bool saved = false;
    bool inserted = false;  // a new loft; false when an existing one was updated
    // Another seat changed or deleted the loft since the form read it: nothing was saved.
    bool changedElsewhere = false;
    QString message;        // why nothing was saved
};

// Saves the entry form: a loft number and name are required; the notes lose their line
// breaks. A new loft (editing empty) inserts the loft and one distance row (0, 0) per
// liberation site; a new loft with a number already in the register is refused, so no
// member's address or coordinates are overwritten by mistake. Editing (editing holds the
// loft as the form read it) updates that loft only while it still holds those values, so a
// second seat never silently overwrites the first one's save. Insert and distance rows are
// written together or not at all. Throws DbError.
LoftSaveResult saveLoft(TdmLCXS& dm, LoftRow loft, const QDateTime& now,
                        const std::optional<LoftRow>& editing = std::nullopt);

// The question asked before deleting a loft that still has pigeons.
QString deleteLoftQuestion(int pigeonCount);

// Deletes the loft's pigeons (when withPigeons), its row and its distance rows, all or
// nothing. Clocks and race entries stay. Throws DbError, having deleted nothing.
void deleteLoft(TdmLCXS& dm, const QString& loftNo, bool withPigeons);

}  // namespace members
