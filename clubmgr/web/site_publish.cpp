/*
 * Builds the result site in a temporary folder beside the target and then swaps it into place.
 * publishSite checks that the target may be replaced and picks the races to write: all of them,
 * the one given by code, or the one matching a combined list. For a partial run it first copies
 * the other races' published files. It then writes the marker, the assets, each race's pages and
 * the index. The optional PublishCommit is prepared before the swap and committed only after it
 * succeeds. Every early return leaves the QTemporaryDir to delete the unfinished site, so the old
 * site stays in place.
 */
#include "site_publish.h"

#include "combined_result.h"
#include "result_files.h"
#include "site_data.h"
#include "site_pages.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace club::web {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile f(path);
    // A short write or a failed flush counts as a failure, like a failed open; the message names
    // the path and Qt's reason.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    f.close();
    return true;
}

// Copies the published site's files except the assets, the index and one race's folder.
bool copyOldSite(const QString& from, const QString& to, const QString& skipFolder, QString* error)
{
    // Only files under races/ are copied; the marker, assets and index are always written anew by
    // the caller. Hidden files are included.
    QDirIterator it(from + QStringLiteral("/races"), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(from);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = base.relativeFilePath(file);
        // The trailing slash keeps a folder whose name merely starts with skipFolder from being
        // skipped too.
        if (rel.startsWith(QStringLiteral("races/") + skipFolder + QLatin1Char('/'))) continue;
        const QString target = to + QLatin1Char('/') + rel;
        // Parent folders are made on demand because the iterator yields only files.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target)) {
            *error = QStringLiteral("Cannot copy %1 into the new site.").arg(QDir::toNativeSeparators(file));
            return false;
        }
    }
    return true;
}

const QStringList& combinedFiles()
{
    static const QStringList names{QStringLiteral("combined.html"), QStringLiteral("combined.csv"),
                                   QStringLiteral("combined.json")};
    return names;
}

// A combined list published before into a race's folder, carried into the new site.
bool keepCombined(const QString& oldRaceDir, const QString& newRaceDir, QString* error)
{
    for (const QString& name : combinedFiles()) {
        const QString from = oldRaceDir + QLatin1Char('/') + name;
        // Missing files are skipped, so a race without a combined list copies nothing and
        // succeeds.
        if (!QFileInfo::exists(from)) continue;
        if (!QFile::copy(from, newRaceDir + QLatin1Char('/') + name)) {
            *error = QStringLiteral("Cannot copy %1 into the new site.").arg(QDir::toNativeSeparators(from));
            return false;
        }
    }
    return true;
}

// A folder we may replace: missing, empty, or holding our marker.
bool replaceable(const QString& dir, QString* error)
{
    const QFileInfo info(dir);
    if (!info.exists()) return true;
    if (!info.isDir()) {
        *error = QStringLiteral("%1 is a file, not a folder.").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    const QDir d(dir);
    // Hidden and system entries count, so a folder holding only a dotfile is not empty.
    if (d.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) return true;
    // A folder with the marker is treated as ours whatever else it holds, and is replaced whole.
    if (QFileInfo::exists(d.filePath(siteMarkerName()))) return true;
    *error = QStringLiteral("%1 holds other files and no published result site; choose an empty folder "
                            "or the folder of a site published before.")
                 .arg(QDir::toNativeSeparators(dir));
    return false;
}

// Puts the new site in place of the old one in one step (the two folders change places),
// so a reader sees either the old site or the new one. Falls back to two renames where the
// file system cannot exchange.
bool swapIn(const QString& fresh, const QString& target, QString* error)
{
    const QByteArray from = QFile::encodeName(fresh);
    const QByteArray to = QFile::encodeName(target);
    if (!QFileInfo::exists(target)) {
        // With no site yet at the target, one rename is enough. If it fails, errno feeds the
        // message at the end.
        if (std::rename(from.constData(), to.constData()) == 0) return true;
    } else {
#ifdef RENAME_EXCHANGE
        // Compiled only where the headers define RENAME_EXCHANGE. On success the old site sits at
        // `fresh`, where the QTemporaryDir later deletes it.
        if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) return true;
        // These errno values mean the exchange itself is unsupported here, so the code falls
        // through to the two-rename path. Any other error fails at once.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            *error = QStringLiteral("Cannot put the new site in place of %1: %2")
                         .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
#endif
        // The old site is parked under the work folder's name plus ".old", e.g.
        // "site.new-AB12CD.old", in the same parent.
        const QByteArray old = QFile::encodeName(fresh + QStringLiteral(".old"));
        if (std::rename(to.constData(), old.constData()) == 0) {
            if (std::rename(from.constData(), to.constData()) == 0) {
                // The old site now sits where the new one was made, to be removed with it.
                std::rename(old.constData(), from.constData());
                return true;
            }
            // The new site could not be moved in, so the old one is put back at the target before
            // reporting the error.
            std::rename(old.constData(), to.constData());
        }
    }
    *error = QStringLiteral("Cannot put the new site in place of %1: %2")
                 .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

}  // namespace

QString siteMarkerName() { return QStringLiteral(".clubmgr-site"); }

PublishOutcome publishSite(TdmLCXS& dm, const QString& outDir, const QString& raceCodeText,
                           const PublishProgress& progress)
{
    // This overload has no combined list and no commit work, so it never prepares or commits
    // anything.
    PublishRequest request;
    request.raceCodeText = raceCodeText;
    request.progress = progress;
    return publishSite(dm, outDir, request);
}

PublishOutcome publishSite(TdmLCXS& dm, const QString& outDir, const PublishRequest& request)
{
    PublishOutcome outcome;
    // The cleaned absolute path gives a real parent and file name even for a relative or
    // trailing-slash OUTDIR.
    const QString target = QDir::cleanPath(QFileInfo(outDir).absoluteFilePath());
    if (!replaceable(target, &outcome.error)) return outcome;
    const QString parent = QFileInfo(target).path();
    if (!QDir().mkpath(parent)) {
        outcome.error = QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(parent));
        return outcome;
    }

    const QList<SiteRace> races = siteRaces(dm);
    QList<SiteRace> toWrite = races;
    const federation::CombinedResult* combined = request.combined;
    if (combined) {
        // A combined list matches a race by its liber code and date together, not by the race code
        // text.
        const auto it = std::find_if(races.begin(), races.end(), [combined](const SiteRace& r) {
            return r.liberCode == combined->liberCode && r.liberDate == combined->liberDate;
        });
        if (it == races.end()) {
            outcome.error = QStringLiteral("There is no race %1 in this club.").arg(combined->raceCode());
            return outcome;
        }
        toWrite = {*it};
    } else if (!request.raceCodeText.isEmpty()) {
        const SiteRace* race = raceByCode(races, request.raceCodeText);
        if (!race) {
            outcome.error = QStringLiteral("There is no race with the code %1.").arg(request.raceCodeText);
            return outcome;
        }
        toWrite = {*race};
    }
    // A run with a race code or a combined list is partial even when the club has a single race,
    // so the old site's other files are still carried over.
    const bool partial = toWrite.size() != races.size() || combined || !request.raceCodeText.isEmpty();

    // The work folder sits in the target's parent, e.g. "/srv/site.new-AB12CD" for "/srv/site", so
    // the later rename stays within one file system.
    QTemporaryDir work(parent + QLatin1Char('/') + QFileInfo(target).fileName() + QStringLiteral(".new-XXXXXX"));
    if (!work.isValid()) {
        outcome.error = QStringLiteral("Cannot create a folder beside %1: %2")
                            .arg(QDir::toNativeSeparators(target), work.errorString());
        return outcome;
    }
    const QString dir = work.path();
    // A temporary folder is private; the site is for everyone who may read the target.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther);
    // In a partial run toWrite holds exactly one race, whose folder is skipped here and written
    // fresh below.
    if (partial && QFileInfo::exists(target) && !copyOldSite(target, dir, toWrite.first().folder, &outcome.error))
        return outcome;

    PageContext ctx{clubInfo(dm), QDateTime::currentDateTime(), false};
    // One step per race plus one for the index; with 3 races, progress sees 1 to 4 of 4.
    const int total = int(toWrite.size()) + 1;
    int done = 0;
    auto step = [&] {
        ++done;
        // Cancelling returns with ok still false, and the work folder is dropped.
        if (request.progress && !request.progress(done, total)) {
            outcome.cancelled = true;
            outcome.error = QStringLiteral("Publishing was cancelled; the site stays as it was.");
            return false;
        }
        return true;
    };
    if (!writeFile(dir + QLatin1Char('/') + siteMarkerName(),
                   "A result site published by clubmgr; publishing replaces this whole folder.\n", &outcome.error) ||
        !writeFile(dir + QStringLiteral("/site.css"), siteCss(), &outcome.error) ||
        !writeFile(dir + QStringLiteral("/site.js"), siteJs(), &outcome.error))
        return outcome;

    for (SiteRace race : toWrite) {
        const QString raceDir = dir + QStringLiteral("/races/") + race.folder;
        const QString oldRaceDir = target + QStringLiteral("/races/") + race.folder;
        // The race is a copy, so this flag only shapes these pages and the published list. It is
        // true when a combined list is written now or one already exists in the old site.
        race.combined = combined || QFileInfo::exists(oldRaceDir + QStringLiteral("/combined.html"));
        if (!QDir().mkpath(raceDir)) {
            outcome.error = QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(raceDir));
            return outcome;
        }
        const RaceResultData data = raceResultData(dm, race);
        if (!writeFile(raceDir + QStringLiteral("/result.html"), resultPage(ctx, data), &outcome.error) ||
            !writeFile(raceDir + QStringLiteral("/members.html"),
                       memberStatsPage(ctx, race, data.clocks, memberStats(dm, race)), &outcome.error) ||
            !writeFile(raceDir + QStringLiteral("/distances.html"), distancesPage(ctx, race, memberDistances(dm, race)),
                       &outcome.error) ||
            !writeFile(raceDir + QStringLiteral("/result.csv"), resultCsv(data), &outcome.error) ||
            !writeFile(raceDir + QStringLiteral("/result.json"), resultJson(data, ctx.club.mode, ctx.made),
                       &outcome.error))
            return outcome;
        if (combined) {
            if (!writeFile(raceDir + QStringLiteral("/combined.html"), combinedPage(ctx, *combined), &outcome.error) ||
                !writeFile(raceDir + QStringLiteral("/combined.csv"), combinedCsv(*combined), &outcome.error) ||
                !writeFile(raceDir + QStringLiteral("/combined.json"), combinedJson(*combined, ctx.made),
                           &outcome.error))
                return outcome;
        } else if (!keepCombined(oldRaceDir, raceDir, &outcome.error)) {
            return outcome;
        }
        ++outcome.races;
        outcome.published.append(race);
        if (!step()) return outcome;
    }

    QList<IndexLine> lines;
    for (const SiteRace& race : races) lines.append(indexLine(dm, race));
    // Existence is checked in the new folder, so the index links both races written now and races
    // copied from the old site. Races with no pages there get unlinked lines.
    const auto inSite = [&dir](const QString& file) {
        return [&dir, file](const SiteRace& r) {
            return QFileInfo::exists(dir + QStringLiteral("/races/") + r.folder + QLatin1Char('/') + file);
        };
    };
    if (!writeFile(dir + QStringLiteral("/index.html"),
                   indexPage(ctx, lines, inSite(QStringLiteral("result.html")), inSite(QStringLiteral("combined.html"))),
                   &outcome.error))
        return outcome;
    if (!step()) return outcome;

    // A DbError from prepare propagates before the swap, so the old site stays in place.
    if (request.commit) request.commit->prepare(outcome.published);
    // On failure commit() is skipped, leaving the prepared work unfinished.
    if (!swapIn(dir, target, &outcome.error)) return outcome;
    // `work` now names the old site (or nothing) and removes it.
    if (request.commit) request.commit->commit();
    outcome.ok = true;
    return outcome;
}

}  // namespace club::web
