#pragma once
// Writes the result site into a folder. The site is made in a new folder beside the target
// and then swapped in at once, so the target always holds a complete site: the old one
// until the new one replaces it. A folder that holds anything but a site of ours is never
// replaced.

#include "site_data.h"

#include <QList>
#include <QString>

#include <functional>

class TdmLCXS;

namespace club::federation {
struct CombinedResult;
}

namespace club::web {

// Called after each step with the steps done and their total; returning false cancels
// (the old site then stays as it was).
using PublishProgress = std::function<bool(int done, int total)>;

// Work that belongs to the new site going public, e.g. locking the published races: made
// ready just before the new site is put in place (a DbError thrown there fails publishing
// and the old site stays) and committed once it is in place. When the site cannot be put
// in place, commit() is not called and the work is to be dropped.
class PublishCommit {
public:
    virtual ~PublishCommit() = default;
    virtual void prepare(const QList<SiteRace>& published) = 0;
    // Must not throw: the new site is already public (keep a failure to tell the user).
    virtual void commit() = 0;
};

struct PublishRequest {
    // Only this race's pages (and the index) are written anew; the other races' pages
    // stay as they were published.
    QString raceCodeText;
    // A combined list of one of the club's races: written as combined.* in its race's
    // folder, together with that race's own pages (as with raceCodeText).
    const federation::CombinedResult* combined = nullptr;
    PublishProgress progress;
    PublishCommit* commit = nullptr;
};

struct PublishOutcome {
    bool ok = false;
    bool cancelled = false;
    QString error;  // why it failed, for the user
    int races = 0;  // races whose pages were written
    QList<SiteRace> published;  // those races
};

// The whole site, or a part of it (see PublishRequest) within the site already in outDir.
// A combined list published before stays in its race's folder when that race is written
// again without one (it is a picture of other clubs' results, which the club cannot make
// anew on its own). Throws DbError on a database failure (the old site stays).
PublishOutcome publishSite(TdmLCXS& dm, const QString& outDir, const PublishRequest& request);
PublishOutcome publishSite(TdmLCXS& dm, const QString& outDir, const QString& raceCodeText = {},
                           const PublishProgress& progress = {});

// The file that marks a folder as a site of ours.
QString siteMarkerName();

}  // namespace club::web
