/*
 * Lets tests play the part of a Qt positioning source. A SourceMaker builds the source; the code
 * under test reads its error() or calls requestUpdate(), and the script replies through position()
 * or answer(), which emit Qt's signals. There is no timer here, so a source without a script stays
 * silent until a test makes it reply.
 */
#pragma once

#include <QDateTime>
#include <QGeoPositionInfoSource>

#include <functional>
#include <memory>
#include <utility>

namespace brenvik::testing {

// A position source whose state and answers the test sets: `onRequest` runs on each requestUpdate() and
// may answer at once, later, or never.
class ScriptedSource : public QGeoPositionInfoSource {
public:
    using Error = QGeoPositionInfoSource::Error;
    using OnRequest = std::function<void(ScriptedSource&)>;

    static constexpr double lat = 51.5;
    static constexpr double lng = -0.12;

    ScriptedSource(Error state, OnRequest onRequest)
        : QGeoPositionInfoSource(nullptr)
        , _state(state)
        , _onRequest(std::move(onRequest)) {}

    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 1000; }
    Error error() const override { return _state; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int timeout) override {
        // Stored before the script runs, so the script can read it.
        requestedTimeout = timeout;
        // Calling an empty std::function would throw, so a source without a script just records
        // the time-out.
        if (_onRequest)
            _onRequest(*this);
    }

    void answer(Error error) {
        // Set before the signal, so a slot that reads error() sees the same value.
        _state = error;
        emit errorOccurred(error);
    }
    void position(QGeoCoordinate where = QGeoCoordinate(lat, lng)) {
        emit positionUpdated(QGeoPositionInfo(where, QDateTime::currentDateTimeUtc()));
    }

    int requestedTimeout = -1;

private:
    Error _state = NoError;
    OnRequest _onRequest;
};

using SourceMaker = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

inline SourceMaker sources(ScriptedSource::Error state, ScriptedSource::OnRequest onRequest = {}) {
    // State and script are copied into the maker, so repeated calls give independent sources.
    return [state, onRequest] { return std::make_unique<ScriptedSource>(state, onRequest); };
}

inline SourceMaker noSource() {
    return [] { return std::unique_ptr<QGeoPositionInfoSource>(); };
}

} // namespace brenvik::testing
