#pragma once
// Answers one request of the live view: the site's path -> status, content type and body,
// read from the club database now. No HTTP here (see live_server.h), so it is tested and
// measured on its own.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class TdmLCXS;

namespace club::web {

struct LiveAnswer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QByteArray location;  // for redirects
};

// `path` is the URL path ("/", "/index.html", "/races/<folder>/result.html", ...).
// A database failure gives 503 with a page that says why; the caller keeps serving.
LiveAnswer answerLive(TdmLCXS& dm, const QString& path);

// answerLive() for one connection, keeping the last pages made: a page is made again
// whenever the database changed since (SQLite's change count, asked on every request), so a
// read-out shows on the next request while unchanged pages cost no new reading. Without
// such a count (PostgreSQL) every page is made anew.
class LivePageCache {
public:
    LiveAnswer answer(TdmLCXS& dm, const QString& path);

private:
    std::optional<qint64> version_;
    QHash<QString, LiveAnswer> pages_;
};

}  // namespace club::web
