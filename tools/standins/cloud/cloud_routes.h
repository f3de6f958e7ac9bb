#pragma once

#include "platform/http/router.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace cloud_standin {

class StandinGate;

// How the stand-in adds its REST routes: each one reads its whole body first (at most kMaxBodyBytes; more
// is refused 413 in the cloud's form), then passes the gate, then runs. A route answers synchronously;
// a CloudError it throws becomes the cloud's error answer and any other failure a plain 500 in the same
// form, never a trace.
class CloudRoutes {
public:
    using Answer = std::function<platform::http::Response(const platform::http::Request&)>;

    CloudRoutes(platform::http::Router& router, StandinGate& gate);

    void add(const QByteArray& method, const QString& pattern, Answer answer);
    // Adds 405 for the other methods of every path added, then 404 for everything else. Call once, after
    // the last add().
    void finish();

private:
    void addGuarded(const QByteArray& method, const QString& pattern, Answer answer);

    platform::http::Router& _router;
    StandinGate& _gate;
    // Each path with the methods it takes ("GET, HEAD, POST").
    QList<QPair<QString, QByteArray>> _paths;
};

} // namespace cloud_standin
