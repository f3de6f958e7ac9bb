#pragma once

#include "brenvik_environment/api_exception.h"
#include "platform/async/with_timeout.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace brenvik {

// The log record of one failed attempt. It names the kind of failure and the failure's type only: nothing
// of the request (address, headers, body, token) ever goes into it.
struct ApiDiagnostic {
    QString kind;
    QString errorType;
    int attempt = 1;

    // "API failure: <kind> (<errorType>), attempt <n>"
    QString text() const;
};

// Where diagnostics go besides the warning line "Brenvik: something failed: <text>" in the category
// "brenvik.cloud": error monitoring and tests install one. Returns the sink installed before.
using DiagnosticSink = std::function<void(const ApiDiagnostic&)>;
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

// The ApiException for a failure that left no answer (status 0, a transport code and its sentence, empty
// details), after recording the diagnostic of `attempt`. An ApiException comes back unchanged and
// unrecorded: it already is the caller's error. Never throws.
ApiException transportFailure(std::exception_ptr failure, int attempt = 1);
// The sentence of a failed request for the person: the service's own message (it already speaks the
// person's language); for any other failure the fallback when one is given, else the transport's sentence.
QString apiErrorText(const std::exception_ptr& failure,
                     const std::optional<QString>& fallback = std::nullopt);
// The sentence for the person of a transport code ("timeout", "tls", "connection", "client_connection",
// "client_error").
QString transportMessage(const QString& code);

// "tls" for a failed secure connection, "connection" for a refused or unreachable peer or a dropped
// connection; nullopt for everything else.
std::optional<QString> transportErrorKind(std::exception_ptr failure);

// A connection dropped or reset before the whole answer came: a second attempt may get through. A refused
// connection or a failed name lookup is not.
bool isTransientConnectionError(std::exception_ptr failure);

namespace ApiTransport {

// Between a failed first attempt and the second.
inline constexpr std::chrono::milliseconds resendPause{150};

namespace detail {
// A timer wait: the event loop runs on meanwhile.
QCoro::Task<void> pauseBeforeResend(std::chrono::milliseconds pause);
// A time-out or a dropped connection: worth one more attempt where the request may be sent twice.
bool worthResending(const std::exception_ptr& failure);
} // namespace detail

// Runs one exchange: each attempt is limited to `timeout`; an attempt that runs out of time is abandoned
// (whatever it delivers later is dropped), so the task `attempt` returns must not rely on the callable's
// own captures. A request that `mayResend` is sent once more, after a short pause, when the first attempt
// timed out or lost its connection. An ApiException of the attempt passes through untouched; every other
// failure ends as transportFailure's ApiException, each failed attempt leaving its diagnostic.
template <typename T>
QCoro::Task<T> run(std::chrono::milliseconds timeout, bool mayResend,
                   std::function<QCoro::Task<T>()> attempt) {
    for (int number = 1;; ++number) {
        std::exception_ptr failure;
        try {
            QCoro::Task<T> exchange = attempt();
            QCoro::Task<T> limited = platform::withTimeout<T>(std::move(exchange), timeout);
            if constexpr (std::is_void_v<T>) {
                co_await std::move(limited);
                co_return;
            } else {
                T result = co_await std::move(limited);
                co_return std::move(result);
            }
        } catch (const ApiException&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        ApiException error = transportFailure(failure, number);
        if (!mayResend || number >= 2 || !detail::worthResending(failure))
            throw error;
        QCoro::Task<void> pause = detail::pauseBeforeResend(resendPause);
        co_await std::move(pause);
    }
}

} // namespace ApiTransport

} // namespace brenvik
