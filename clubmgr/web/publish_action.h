#pragma once
// "Publish…" of the Races page: asks for the site's folder (remembered per club in
// LCXS.ini, [Web] PublishFolder), writes the whole result site with a progress window that
// can cancel, and says what happened.

#include "club_context.h"

class QWidget;

namespace club::web {

void PublishFromPage(const ClubContext& context, QWidget* parent);

}  // namespace club::web
