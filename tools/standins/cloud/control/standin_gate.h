#pragma once

#include "platform/http/router.h"
#include "tools/standins/cloud/control/contracts.h"
#include "tools/standins/cloud/control/control_target.h"
#include "tools/standins/cloud/control/request_log.h"
#include "tools/standins/cloud/faults.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace cloud_standin {

// What every request meets before the stand-in's routes: the faults a test set for it, the check of
// its contract, and the record of what was sent. With control on it also serves "/_standin/...", where
// tests seed the state, move the clock, revoke tokens, read the record and set faults.
class StandinGate {
public:
    struct Options {
        bool control = false;
        // Where the contract files are: the ones built into the program unless a test names others.
        QString contractFolder = QStringLiteral(":/cloud_standin/contract");
    };

    // Throws std::runtime_error when a contract file is malformed.
    StandinGate(ControlTarget& target, Options options);
    StandinGate(const StandinGate&) = delete;
    StandinGate& operator=(const StandinGate&) = delete;

    // Adds the control routes when control is on, nothing otherwise. Call it before any other route is
    // added so that they come first.
    void addControlRoutes(platform::http::Router& router);

    // The handler with the gate in front of it; every route of the stand-in is added through this. A
    // fault or a contract refusal answers instead of the handler; after a reset or a hang nothing is
    // answered. A successful answer of the handler that lacks a member its contract promises is
    // replaced by a 500 "standin_contract".
    platform::http::Handler guard(platform::http::Handler handler);

    const Contracts& contracts() const { return _contracts; }
    bool control() const { return _options.control; }
    // The record of requests with control on (the remote link adds its frames to it); none without.
    RequestLog* requestLog() { return _options.control ? &_log : nullptr; }

private:
    struct Screening {
        std::optional<platform::http::Response> answer;
        // A reset or a hang took the connection: nothing is sent, nothing is answered.
        bool takenOver = false;
    };
    QCoro::Task<Screening> screen(platform::http::Request request);
    void checkAnswer(const platform::http::Request& request, platform::http::Response& response);

    ControlTarget& _target;
    Options _options;
    Contracts _contracts;
    RequestLog _log;
    FaultTable _faults;
};

// An answer in the cloud's error form: {"error": {"code": code, "message": message}}.
platform::http::Response standinError(int status, const QString& code, const QString& message);
// A control route's answer: what the work answers, or a CloudError it throws in that error form.
platform::http::Response controlAnswer(const std::function<platform::http::Response()>& work);

} // namespace cloud_standin
