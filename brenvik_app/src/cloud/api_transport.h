#pragma once

#include "brenvik_environment/api_exception.h"
#include "platform/async/cancel_source.h"
#include "platform/async/wakeup.h"
#include "platform/async/with_timeout.h"

#include <QCoroTask>
#include <QPointer>
#include <QScopeGuard>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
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

// Whether one attempt has ended, also one that was given up at its time-out.
struct AttemptEnd {
    bool ended = false;
    platform::Wakeup wakeup;
};

template <typename T>
QCoro::Task<T> markingItsEnd(QCoro::Task<T> exchange, std::shared_ptr<AttemptEnd> end) {
    // Marked however the exchange ends.
    const auto mark = qScopeGuard([end] {
        end->ended = true;
        end->wakeup.wake();
    });
    if constexpr (std::is_void_v<T>) {
        co_await std::move(exchange);
    } else {
        T result = co_await std::move(exchange);
        co_return std::move(result);
    }
}

} // namespace detail

// The attempt's operations watch this; it is cancelled when the attempt runs out of time.
using AttemptCancel = QPointer<platform::CancelSource>;

// Runs one exchange: each attempt is limited to `timeout`. An attempt that runs out of time is cancelled
// through the source it is given, and the run goes on only once it has ended, so no exchange outlives its
// run (whatever it delivers late is dropped); an attempt must therefore end soon after its cancellation.
// A request that `mayResend` is sent once more, after a short pause, when the first attempt timed out or
// lost its connection. An ApiException of the attempt passes through untouched; every other failure ends
// as transportFailure's ApiException, each failed attempt leaving its diagnostic.
template <typename T>
QCoro::Task<T> run(std::chrono::milliseconds timeout, bool mayResend,
                   std::function<QCoro::Task<T>(AttemptCancel)> attempt) {
    for (int number = 1;; ++number) {
        std::exception_ptr failure;
        platform::CancelSource cancel;
        std::shared_ptr<detail::AttemptEnd> end;
        try {
            QCoro::Task<T> exchange = attempt(AttemptCancel(&cancel));
            end = std::make_shared<detail::AttemptEnd>();
            QCoro::Task<T> marked = detail::markingItsEnd<T>(std::move(exchange), end);
            QCoro::Task<T> limited =
                platform::withTimeout<T>(std::move(marked), timeout, QString(), AttemptCancel(&cancel));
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
        // An attempt given up at its time-out was cancelled then; its end comes on a later turn.
        while (end && !end->ended)
            co_await end->wakeup.wait();
        ApiException error = transportFailure(failure, number);
        if (!mayResend || number >= 2 || !detail::worthResending(failure))
            throw error;
        QCoro::Task<void> pause = detail::pauseBeforeResend(resendPause);
        co_await std::move(pause);
    }
}

} // namespace ApiTransport

} // namespace brenvik
