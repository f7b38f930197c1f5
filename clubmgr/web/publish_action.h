#pragma once
// "Publish…" of the Races page: asks for the site's folder (remembered per club in
// LCXS.ini, [Web] PublishFolder), writes the whole result site with a progress window that
// can cancel, and says what happened. The same for a combined list of the selected race
// ("Combine…", then "Publish…"): it goes into the race's folder of the site.
// With "Lock results when published" the published races are locked (publish_lock.h).

#include "club_context.h"

class QWidget;

namespace club::federation {
struct CombinedResult;
}

namespace club::web {

void PublishFromPage(const ClubContext& context, QWidget* parent);
void PublishCombinedFromPage(const ClubContext& context, const federation::CombinedResult& combined, QWidget* parent);

}  // namespace club::web
