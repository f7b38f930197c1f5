#pragma once
// The live result view on race night: an HTTP server (cpp-httplib, see docs/web.md) that
// answers GET and HEAD with the result site's pages, read from the club database on every
// request over read-only connections (one per server thread). Every other method is
// refused with 405. A busy or failing database gives a 503 page; the server keeps running.

#include "udl_file.h"

#include <QString>

#include <memory>

namespace club::web {

class LiveServer {
public:
    // `settings` name the club database; the server opens it read-only whatever they say.
    explicit LiveServer(ConnectionSettings settings);
    ~LiveServer();
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    // Binds to the address and port (0: any free port). Returns the port, or -1 with a reason.
    int bind(const QString& address, int port, QString* error);
    // Answers requests until stop() is called (from any thread).
    void run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace club::web
