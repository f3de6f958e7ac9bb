#pragma once

#include "platform/http/router.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace cloud_standin {

class StandinGate;

// An answer made at once, for a router handler, which is awaited.
QCoro::Task<platform::http::Response> readyAnswer(platform::http::Response response);

// How the stand-in adds its REST routes: each one reads its whole body first (at most kMaxBodyBytes; more
// is refused 413 in the cloud's form), then passes the gate, then runs. A route answers synchronously;
// a CloudError it throws becomes the cloud's error answer and any other failure a plain 500 in the same
// form, never a trace.
class CloudRoutes {
public:
    using Answer = std::function<platform::http::Response(const platform::http::Request&)>;
    // A route that awaits its work. A CloudError it throws becomes the cloud's answer as for Answer.
    using Served = std::function<QCoro::Task<platform::http::Response>(platform::http::Request)>;
    // How much body a route takes, and what a larger one is answered with.
    struct BodyLimit {
        qint64 maxBytes = 0;
        std::function<platform::http::Response()> tooLarge{};
    };

    CloudRoutes(platform::http::Router& router, StandinGate& gate);

    void add(const QByteArray& method, const QString& pattern, Answer answer);
    void addServed(const QByteArray& method, const QString& pattern, Served served, BodyLimit limit);
    // Adds 405 for the other methods of every path added, then 404 for everything else. Call once, after
    // the last add().
    void finish();

private:
    void addGuarded(const QByteArray& method, const QString& pattern, Answer answer);
    void addHandler(const QByteArray& method, const QString& pattern, platform::http::Handler inner,
                    BodyLimit limit);
    void notePath(const QByteArray& method, const QString& pattern);

    platform::http::Router& _router;
    StandinGate& _gate;
    // Each path with the methods it takes ("GET, HEAD, POST").
    QList<QPair<QString, QByteArray>> _paths;
};

} // namespace cloud_standin
