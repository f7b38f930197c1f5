#include "live_server.h"

#include "dm_lcxs.h"
#include "live_pages.h"

#include <httplib.h>

#include <QAtomicInt>

#include <algorithm>
#include <cstdio>

namespace club::web {

struct LiveServer::Impl {
    ConnectionSettings settings;
    httplib::Server server;
    int id = 0;

    // Qt SQL connections belong to the thread that made them: each server thread keeps
    // its own read-only connection, opened again after a failure.
    TdmLCXS& connection()
    {
        if (held().server != id || !held().dm || !held().dm->isOpen()) {
            held().dm.reset();
            held().pages = LivePageCache();
            held().dm = std::make_unique<TdmLCXS>(settings);
            held().server = id;
        }
        return *held().dm;
    }
    LivePageCache& pages() { return held().pages; }

private:
    struct Held {
        int server = -1;
        std::unique_ptr<TdmLCXS> dm;
        LivePageCache pages;
    };
    static Held& held()
    {
        thread_local Held h;
        return h;
    }
};

namespace {

int nextServerId()
{
    static QAtomicInt counter;
    return counter.fetchAndAddOrdered(1);
}

void setCommonHeaders(httplib::Response& res)
{
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    // The pages load nothing but the site's own style sheet and script.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'self'; script-src 'self'; img-src data:; base-uri 'none'; "
                   "form-action 'none'; frame-ancestors 'none'");
}

}  // namespace

LiveServer::LiveServer(ConnectionSettings settings)
    : impl_(std::make_unique<Impl>())
{
    impl_->settings = std::move(settings);
    impl_->settings.readOnly = true;
    impl_->id = nextServerId();
    httplib::Server& s = impl_->server;
    s.set_payload_max_length(64 * 1024);
    s.set_read_timeout(10, 0);
    s.set_write_timeout(30, 0);
    // Nothing but reading: GET (and HEAD, which httplib answers from the GET handler).
    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "GET" || req.method == "HEAD") return httplib::Server::HandlerResponse::Unhandled;
        setCommonHeaders(res);
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        res.set_content("Only GET and HEAD are answered: the live result view cannot change anything.\n",
                        "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    });
    Impl* impl = impl_.get();
    s.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        setCommonHeaders(res);
        LiveAnswer a;
        try {
            TdmLCXS& dm = impl->connection();
            a = impl->pages().answer(dm, QString::fromStdString(req.path));
        } catch (const std::exception& e) {
            a = {500, "text/plain; charset=utf-8", QByteArray("The page could not be made: ") + e.what() + '\n', {}};
        }
        if (a.status >= 500) std::fprintf(stderr, "%s: %d\n", req.path.c_str(), a.status);
        res.status = a.status;
        if (!a.location.isEmpty()) res.set_header("Location", a.location.toStdString());
        if (a.body.isEmpty()) {
            res.set_content(std::string(), a.contentType.toStdString());
            return;
        }
        // Sent as it is: httplib would compress a text body for a browser with Brotli's
        // slowest setting, seconds for a big result page. A body of known length from a
        // provider is never compressed; the page itself is shared, not copied.
        const QByteArray body = a.body;
        res.set_content_provider(size_t(body.size()), a.contentType.toStdString(),
                                 [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const size_t left = size_t(body.size()) - offset;
                                     return sink.write(body.constData() + offset, std::min(length, left));
                                 });
    });
}

LiveServer::~LiveServer() { stop(); }

int LiveServer::bind(const QString& address, int port, QString* error)
{
    const std::string host = address.toStdString();
    const int bound = port == 0 ? impl_->server.bind_to_any_port(host) : (impl_->server.bind_to_port(host, port) ? port : -1);
    if (bound < 0 && error) *error = QStringLiteral("Cannot listen on %1 port %2 (in use, or not an address of this computer).").arg(address).arg(port);
    return bound;
}

void LiveServer::run() { impl_->server.listen_after_bind(); }

void LiveServer::stop() { impl_->server.stop(); }

}  // namespace club::web
