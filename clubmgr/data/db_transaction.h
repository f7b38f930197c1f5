#pragma once

#include <functional>

class TdmLCXS;

// Groups the statements of one bulk operation (an import, a range of rings, a demo club)
// so they are written all together or not at all, and fast. Rolls back when destroyed
// without commit(), e.g. when a DbError passes through.
//
//     DbTransaction tx(dm);
//     for (...) dm.exec(...);
//     tx.commit();
//
// A transaction opened while another is active joins it: only the outermost one commits,
// and an inner one left without commit() makes the outer commit() fail.
class DbTransaction {
public:
    explicit DbTransaction(TdmLCXS& dm);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Throws DbError when the engine refuses the commit (or an inner part failed).
    void commit();

private:
    TdmLCXS& dm_;
    bool outer_ = false;
    bool done_ = false;
};

// Runs a part of the current transaction whose failure the operation goes on without (a
// statement whose error is ignored): when part throws DbError, its changes are undone
// (a savepoint) and the rest of the transaction stays; returns false then. Call it inside a
// DbTransaction. A failure to undo the part is thrown, failing the whole transaction.
bool runTolerated(TdmLCXS& dm, const std::function<void()>& part);

// A read-only transaction for one request (a live web page): on SQLite every list read
// inside it comes from the same moment. Nothing is written, so it always ends by rolling
// back, when destroyed. Unlike DbTransaction it takes no write lock.
class DbReadTransaction {
public:
    explicit DbReadTransaction(TdmLCXS& dm);
    ~DbReadTransaction();
    DbReadTransaction(const DbReadTransaction&) = delete;
    DbReadTransaction& operator=(const DbReadTransaction&) = delete;

private:
    TdmLCXS& dm_;
    bool active_ = false;
};
