#pragma once

#include "brenvik_routing/src/route_models.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <string>
#include <vector>

namespace brenvik {

// This engine cannot answer now; a first-answer chain takes it as the signal to ask the next engine. Every
// other exception is a fault of the request or the program and is never swallowed.
class RoutingUnavailable : public std::exception {
public:
    explicit RoutingUnavailable(QString message)
        : _message(std::move(message))
        , _text(QStringLiteral("RoutingUnavailable: %1").arg(_message).toStdString()) {}

    const QString& message() const noexcept { return _message; }
    // "RoutingUnavailable: " + message.
    const char* what() const noexcept override { return _text.c_str(); }

private:
    QString _message;
    std::string _text;
};

// How long it takes to drive from a start through an ordered list of stops.
class RoutingEngine {
public:
    virtual ~RoutingEngine() = default;
    // Throws RoutingUnavailable when the engine cannot answer now; other failures reach the caller unchanged.
    virtual QCoro::Task<RouteAnswer> route(RouteStart start, std::vector<LatLng> stops,
                                           int alternatives = 0) = 0;
};

} // namespace brenvik
