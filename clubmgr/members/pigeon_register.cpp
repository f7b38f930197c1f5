/*
 * Saves what the ring panel's entry area holds. In selected-ring mode, savePigeon updates the
 * selected pigeon through updatePigeonDetails, which succeeds only while the stored details still
 * match those the panel read. Otherwise it composes one ring or a range with composeRange, refuses
 * a taken first ring unless it is the selected one, and inserts the free rings through writeBatch.
 * skippedRingsMessage lists the range rings that were passed over, and loadColours reads the
 * feather colour table into a ColourTable.
 */
#include "pigeon_register.h"

#include "batch_write.h"
#include "feather_colour_table.h"
#include "pigeon_table.h"

namespace members {

namespace {

// Cap on the rings named in one message.
constexpr int kListedInMessage = 20;

QString alreadyTakenMessage(const QString& ringNo, const QString& loftNo)
{
    return QStringLiteral("Ring number %1 already exists in loft %2 !").arg(ringNo, loftNo);
}

}  // namespace

PigeonSaveResult savePigeon(TdmLCXS& dm, const QString& loftNo, const PigeonEntry& entry,
                            const ColourTable& colours, const RingSelection& selection, const QDateTime& now)
{
    PigeonSaveResult result;
    const QString sex = sexCode(entry.sexText);
    const QString colour = colourCode(entry.colourName, colours);
    const QString comment = withoutLineBreaks(entry.comment);

    // Shared by both update paths. A false return from updatePigeonDetails means the stored pigeon
    // no longer matches selection.asRead, so nothing is written and changedElsewhere asks the
    // panel to re-read it. On success, written holds the stored details for the panel's next save.
    auto updateSelected = [&] {
        const PigeonDetails details{sex, colour, comment, entry.team};
        if (!updatePigeonDetails(dm, selection.ringNo, details, selection.asRead, now)) {
            result.changedElsewhere = true;
            result.ringNo = selection.ringNo;
            result.error = QStringLiteral("Pigeon %1 was changed by another program since you opened it; nothing "
                                          "was saved. Its current values are shown again.")
                               .arg(selection.ringNo);
            return result;
        }
        result.ok = true;
        result.updated = true;
        result.written = details;
        result.ringNo = selection.ringNo;
        return result;
    };

    // The fields show the selected pigeon, but its stored number may have been composed
    // by another rule (the import's); the selection itself says which pigeon it is.
    if (selection.selectedMode && !selection.ringNo.isEmpty()) {
        // The ring must still be stored. In this branch the loft of that ring is not compared with
        // loftNo.
        if (!loftOfRing(dm, selection.ringNo)) {
            result.error = QStringLiteral("Ring number %1 no longer exists !").arg(selection.ringNo);
            return result;
        }
        return updateSelected();
    }

    // Entry errors from composing the ring or range stop here, before anything is written.
    const RangeResult range = composeRange(entry.parts, entry.upper, selection.ringNo);
    if (!range.ok) {
        result.error = range.error;
        return result;
    }
    const QString first = range.rings.front().ringNo;
    if (first.trimmed().isEmpty()) {
        result.error = QStringLiteral("A pigeon needs a ring number: nothing was saved.");
        return result;
    }
    // A taken first ring updates only the pigeon the panel points at. Any other taken ring is
    // refused, naming the loft that owns it.
    if (const auto owner = loftOfRing(dm, first)) {
        if (!selection.ringNo.isEmpty() && first == selection.ringNo)
            return updateSelected();
        result.error = alreadyTakenMessage(first, *owner);
        return result;
    }

    std::vector<NewPigeon> rows;
    // Only the first ring refuses the save. Later taken rings are passed over. Example: a range
    // 101 to 105 with 103 already stored inserts four pigeons and lists the ring of 103 in
    // skipped.
    for (size_t i = 0; i < range.rings.size(); ++i) {
        const RangeRing& ring = range.rings[i];
        if (i > 0 && loftOfRing(dm, ring.ringNo)) {
            result.skipped << ring.ringNo;
            continue;
        }
        rows.push_back(NewPigeon{loftNo, ring.ringNo, entry.parts.country, entry.parts.year, entry.parts.letters,
                                 ring.regNumber, sex, colour, comment, entry.team, QString()});
    }
    // inserted counts the rows written before any failure. ok is false on failure and storeError
    // explains why, while ringNo still lets the list move to the first ring.
    const BatchOutcome out = writeBatch(dm, int(rows.size()), [&](int i) { insertPigeon(dm, rows[i], now); });
    result.inserted = out.written;
    result.ringNo = first;
    result.ok = !out.failed;
    if (out.failed)
        result.storeError = out.error;
    return result;
}

QString skippedRingsMessage(const QStringList& rings)
{
    // Same capping as the import messages: 20 rings, then a count of the rest.
    QStringList shown = rings.mid(0, kListedInMessage);
    if (rings.size() > kListedInMessage)
        shown << QStringLiteral("... and %1 more").arg(rings.size() - kListedInMessage);
    return QStringLiteral("These ring numbers already exist and were not added again:\n") + shown.join('\n');
}

// Keeps the table's row order, which is also the order the colour box shows.
ColourTable loadColours(TdmLCXS& dm)
{
    ColourTable colours;
    for (const FeatherColorRow& row : selectFeatherColors(dm))
        colours.push_back(FeatherColour{row.colorType, row.feathColor});
    return colours;
}

}  // namespace members
