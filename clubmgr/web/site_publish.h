#pragma once
// Writes the result site into a folder. The site is made in a new folder beside the target
// and then swapped in at once, so the target always holds a complete site: the old one
// until the new one replaces it. A folder that holds anything but a site of ours is never
// replaced.

#include <QString>

#include <functional>

class TdmLCXS;

namespace club::web {

// Called after each step with the steps done and their total; returning false cancels
// (the old site then stays as it was).
using PublishProgress = std::function<bool(int done, int total)>;

struct PublishOutcome {
    bool ok = false;
    bool cancelled = false;
    QString error;  // why it failed, for the user
    int races = 0;  // races whose pages were written
};

// The whole site, or, with raceCodeText, only that race's pages (and the index) within the
// site already in outDir; the other races' pages stay as they were published.
// Throws DbError on a database failure (the old site stays).
PublishOutcome publishSite(TdmLCXS& dm, const QString& outDir, const QString& raceCodeText = {},
                           const PublishProgress& progress = {});

// The file that marks a folder as a site of ours.
QString siteMarkerName();

}  // namespace club::web
