/*
 * Puts a screening step in front of a route's handler and a contract check behind it. guard
 * returns a coroutine handler that awaits screen and calls the wrapped handler only when screening
 * gave no answer. A successful answer of the handler then goes through checkAnswer, which may
 * replace it in place. Requests are recorded and faults applied only with the control option on,
 * while contracts are checked either way.
 */
#include "tools/standins/cloud/control/standin_gate.h"

#include "platform/http/http_error.h"
#include "tools/standins/cloud/cloud_error.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace cloud_standin {

platform::http::Response standinError(int status, const QString& code, const QString& message) {
    return platform::http::Response::json(
        Json{{"error", {{"code", code.toStdString()}, {"message", message.toStdString()}}}}, status);
}

// Only CloudError is turned into an answer here; any other exception from the work passes on to
// the caller.
platform::http::Response controlAnswer(const std::function<platform::http::Response()>& work) {
    try {
        return work();
    } catch (const CloudError& error) {
        return standinError(error.status(), error.code(), error.message());
    }
}

// _contracts is built from _options, so _options has to stay declared before it in the class:
// members are initialised in declaration order.
StandinGate::StandinGate(ControlTarget& target, Options options)
    : _target(target)
    , _options(std::move(options))
    , _contracts(Contracts::fromFolder(_options.contractFolder)) {}

platform::http::Handler StandinGate::guard(platform::http::Handler handler) {
    // The captures live in the returned handler and not in the coroutine's frame, so that handler
    // and the gate must outlive every request still waiting in here.
    return [this, handler = std::move(handler)](
               platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        // Started before screening, so a delay fault counts in the logged time. Dividing by 1000
        // gives microseconds: 2,500,000 ns is logged as 2500.
        QElapsedTimer handling;
        handling.start();
        const qint64 entry = _options.control ? _log.record(request) : 0;
        auto screening = screen(request);
        Screening early = co_await std::move(screening);
        // The fault now owns the connection, so this returns before any status is logged.
        if (early.takenOver)
            co_return std::move(*early.answer);
        platform::http::Response response;
        if (early.answer) {
            // A fault's answer is the test's own shape: no contract holds it.
            response = std::move(*early.answer);
        } else {
            try {
                auto answering = handler(request);
                response = co_await std::move(answering);
            } catch (const platform::http::HttpError& error) {
                _log.setStatus(entry, error.status(), handling.nsecsElapsed() / 1000);
                throw;
            } catch (...) {
                _log.setStatus(entry, 500, handling.nsecsElapsed() / 1000);
                throw;
            }
            checkAnswer(request, response);
        }
        _log.setStatus(entry, response.status(), handling.nsecsElapsed() / 1000);
        co_return response;
    };
}

QCoro::Task<StandinGate::Screening> StandinGate::screen(platform::http::Request request) {
    Screening outcome;
    if (_options.control) {
        // A delay gives no answer, so after the wait the request still goes through the contract
        // check below.
        if (std::optional<Fault> fault = _faults.take(request.method(), request.path())) {
            auto applying = applyFault(*fault, request);
            outcome.answer = co_await std::move(applying);
            if (outcome.answer) {
                outcome.takenOver = fault->kind == FaultKind::hang || fault->kind == FaultKind::reset;
                co_return outcome;
            }
        }
    }
    if (const std::optional<QString> broken =
            _contracts.checkRequest(request.method(), request.path(), request.body())) {
        outcome.answer = standinError(400, QStringLiteral("standin_contract"), *broken);
    }
    co_return outcome;
}

void StandinGate::checkAnswer(const platform::http::Request& request, platform::http::Response& response) {
    if (response.status() < 200 || response.status() > 299)
        return;
    if (const std::optional<QString> broken =
            _contracts.checkAnswer(request.method(), request.path(), response.body())) {
        QTextStream(stderr) << "contract broken: " << *broken << Qt::endl;
        response = standinError(500, QStringLiteral("standin_contract"), *broken);
    }
}

} // namespace cloud_standin
