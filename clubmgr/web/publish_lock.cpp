/*
 * Gathers a publishing's locks in one DbTransaction. prepare() opens it and locks each published
 * race that is not locked already. commit() commits it and keeps either success or the database's
 * message, and note() words the outcome. Without LockOnPublish no transaction is opened, so
 * commit() does nothing.
 */
#include "publish_lock.h"

#include "club_options.h"
#include "db_error.h"
#include "db_transaction.h"
#include "race_entry_audit.h"
#include "flight_math.h"
#include "race_lock.h"

namespace club::web {

QString publishedLockReason() { return QStringLiteral("published on the web"); }

PublishLocks::PublishLocks(TdmLCXS& dm) : dm_(dm) {}

PublishLocks::~PublishLocks() = default;

void PublishLocks::prepare(const QList<SiteRace>& published)
{
    if (!clubopt::lockOnPublish(dm_)) return;
    tx_ = std::make_unique<DbTransaction>(dm_);
    for (const SiteRace& race : published) {
        // Checked here, in the transaction: LockRace refuses a locked race without
        // committing, which would spoil the whole transaction.
        if (entryaudit::isLocked(dm_, race.liberCode, race.liberDate)) continue;
        // Only races that LockRace reports done are listed, and locked() shows them only once the
        // commit succeeded.
        if (federation::LockRace(dm_, race.liberCode, race.liberDate, publishedLockReason()).done)
            locked_.append(RaceCodeFor(race.liberCode, race.liberDate));
    }
}

void PublishLocks::commit()
{
    if (!tx_) return;
    try {
        tx_->commit();
        committed_ = true;
    } catch (const DbError& e) {
        error_ = e.message();
    }
    // The transaction is dropped whether the commit threw or not, so a second commit() returns at
    // once.
    tx_.reset();
}

QString PublishLocks::note() const
{
    if (!error_.isEmpty())
        return QStringLiteral("The results could not be locked: %1").arg(error_);
    if (locked().isEmpty()) return {};
    return QStringLiteral("Locked as published on the web: %1.").arg(locked().join(QStringLiteral(", ")));
}

}  // namespace club::web
