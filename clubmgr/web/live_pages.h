#pragma once
// Answers one request of the live view: the site's path -> status, content type and body,
// read from the club database now. No HTTP here (see live_server.h), so it is tested and
// measured on its own.

#include <QByteArray>
#include <QString>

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

}  // namespace club::web
