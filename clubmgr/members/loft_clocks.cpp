/*
 * Adds one clock serial number to a loft. The duplicate check runs before the member check, so a
 * number the loft already has is reported as a duplicate even when the member name is also
 * unknown; a default result comes back once the row is inserted.
 */
#include "loft_clocks.h"

#include "loft_clock_table.h"
#include "loft_table.h"

namespace members {

ClockSaveResult saveLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockNo, const QString& memberName)
{
    if (loftClockExists(dm, loftNo, clockNo))
        return {ClockSaveResult::Outcome::Duplicate,
                loftNo + QStringLiteral("'s ") + QStringLiteral("Clock serial number ") + clockNo
                    + QStringLiteral(" duplicate !")};
    if (!loftNameExists(dm, memberName))
        return {ClockSaveResult::Outcome::UnknownMember, memberName + QStringLiteral(" not find in Member data !")};
    insertLoftClock(dm, loftNo, clockNo);
    return {};
}

}  // namespace members
