#pragma once
// "Lock results when published" (Setup page, option LockOnPublish): the races whose results
// go on the web are locked in the club's own database, in one transaction that is made
// ready before the new site is put in place and committed once it is. Publishing that
// fails or is cancelled locks nothing; a race locked already stays as it is.

#include "site_publish.h"

#include <QStringList>

#include <memory>

class DbTransaction;
class TdmLCXS;

namespace club::web {

class PublishLocks : public PublishCommit {
public:
    // `dm` is the club's own database, open for writing.
    explicit PublishLocks(TdmLCXS& dm);
    ~PublishLocks() override;

    void prepare(const QList<SiteRace>& published) override;
    void commit() override;

    // The codes of the races this publishing locked (after commit).
    QStringList locked() const { return committed_ ? locked_ : QStringList(); }
    // Why the locks could not be written once the site was out, or empty.
    QString error() const { return error_; }
    // What to add to the publish message: the races locked, or why they are not.
    QString note() const;

private:
    TdmLCXS& dm_;
    std::unique_ptr<DbTransaction> tx_;
    QStringList locked_;
    bool committed_ = false;
    QString error_;
};

// The reason kept with such a lock.
QString publishedLockReason();

}  // namespace club::web
