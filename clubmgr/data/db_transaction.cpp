#include "db_transaction.h"

#include "data_sql.h"
#include "dm_lcxs.h"

#include <QHash>

namespace {

struct TxState {
    int depth = 0;
    bool failed = false;
};

// Per data module; the program runs on one thread.
QHash<const TdmLCXS*, TxState>& states()
{
    static QHash<const TdmLCXS*, TxState> s;
    return s;
}

} // namespace

DbTransaction::DbTransaction(TdmLCXS& dm)
    : dm_(dm)
{
    TxState& st = states()[&dm_];
    if (st.depth == 0) {
        // IMMEDIATE takes the write lock now, so the busy time-out applies here instead of
        // a later write failing with "database is locked" halfway through.
        DataSql::exec(dm_, dm_.engine() == DbEngine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
        outer_ = true;
        st.failed = false;
    }
    ++st.depth;
}

DbTransaction::~DbTransaction()
{
    TxState& st = states()[&dm_];
    --st.depth;
    if (!done_) {
        st.failed = true;
        if (outer_) {
            try {
                DataSql::exec(dm_, "ROLLBACK");
            } catch (const DbError&) {
                // The connection is gone; the engine has dropped the transaction with it.
            }
        }
    }
    if (st.depth == 0)
        states().remove(&dm_);
}

void DbTransaction::commit()
{
    if (done_)
        return;
    TxState& st = states()[&dm_];
    if (!outer_) {
        done_ = true;
        return;
    }
    if (st.failed)
        throw DbError("A part of the operation failed; nothing was saved.");
    DataSql::exec(dm_, "COMMIT");
    done_ = true;
}

bool runTolerated(TdmLCXS& dm, const std::function<void()>& part)
{
    DataSql::exec(dm, "SAVEPOINT tolerated");
    const bool failedBefore = states().value(&dm).failed;
    try {
        part();
        DataSql::exec(dm, "RELEASE SAVEPOINT tolerated");
        return true;
    } catch (const DbError&) {
        // An inner DbTransaction of the part marked the outer one failed; the part is undone.
        if (states().contains(&dm))
            states()[&dm].failed = failedBefore;
        DataSql::exec(dm, "ROLLBACK TO SAVEPOINT tolerated");
        DataSql::exec(dm, "RELEASE SAVEPOINT tolerated");
        return false;
    }
}

DbReadTransaction::DbReadTransaction(TdmLCXS& dm)
    : dm_(dm)
{
    active_ = DataSql::database(dm_).transaction();
}

DbReadTransaction::~DbReadTransaction()
{
    if (active_ && dm_.isOpen())
        DataSql::database(dm_).rollback();
}
