/*
 * Turns whatever exception ended a request into what the rest of the app needs: a short code, a
 * sentence for the person, a diagnostic and a yes or no on resending. The exception is first
 * sorted into a TransportFailureReading, and the verdicts are worked out from that reading, so
 * they cannot disagree about the type of a failure. transportFailure ties the steps together:
 * read, choose the code, record, build the ApiException. The installed sink is the one piece of
 * state kept between calls.
 */
#include "brenvik_app/src/cloud/api_transport.h"

#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QTimer>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcCloudTransport, "brenvik.cloud")

DiagnosticSink& installedDiagnosticSink() {
    // Built on first use and handed out by reference, so setDiagnosticSink replaces the very
    // object that recordTransportDiagnostic reads.
    static DiagnosticSink sink;
    return sink;
}

// What a failure is, as far as the policy cares.
struct TransportFailureReading {
    bool apiException = false;
    bool timeout = false;
    // An exception of the HTTP client's own family.
    bool clientFamily = false;
    platform::http::ClientFailure clientKind = platform::http::ClientFailure::other;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString message;
};

TransportFailureReading readTransportFailure(const std::exception_ptr& failure) {
    TransportFailureReading reading;
    // Rethrowing a null exception_ptr is undefined, so a null failure returns the empty reading,
    // which ends as "client_error".
    if (!failure)
        return reading;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException&) {
        reading.apiException = true;
    } catch (const platform::TimeoutError&) {
        reading.timeout = true;
    } catch (const platform::http::ClientError& error) {
        reading.clientFamily = true;
        reading.clientKind = error.kind();
        reading.networkError = error.networkError();
        reading.message = error.message();
    } catch (...) {
    }
    // A type matched by none of the named handlers arrives here with its flags still false and
    // also ends as "client_error".
    return reading;
}

// The messages HTTP stacks give a connection that broke before the answer's head.
bool isDroppedConnectionText(const QString& message) {
    return message == QLatin1String("Connection closed before full header was received") ||
           message == QLatin1String("Connection reset by peer");
}

// What browser-style HTTP stacks say when the peer could not be reached at all.
bool isUnreachableText(const QString& message) {
    return message == QLatin1String("Failed to fetch") || message == QLatin1String("XMLHttpRequest error.") ||
           message == QLatin1String("Network request failed");
}

bool isTransientReading(const TransportFailureReading& reading) {
    // A TimeoutError stops here too, because it sets `timeout` and not `clientFamily`;
    // worthResending therefore asks for it separately.
    if (!reading.clientFamily)
        return false;
    if (isDroppedConnectionText(reading.message))
        return true;
    // A reset or aborted connection, and a socket that timed out below the request's own time-out.
    return reading.clientKind == platform::http::ClientFailure::closed ||
           (reading.clientKind == platform::http::ClientFailure::other &&
            reading.networkError == QNetworkReply::TimeoutError);
}

std::optional<QString> transportKindOf(const TransportFailureReading& reading) {
    // The kind is looked at before the message: a tls failure whose text is "Connection reset by
    // peer" gives "tls", although isTransientReading would be true for it.
    if (reading.clientFamily) {
        switch (reading.clientKind) {
        case platform::http::ClientFailure::tls:
            return QStringLiteral("tls");
        case platform::http::ClientFailure::refused:
        case platform::http::ClientFailure::hostNotFound:
            return QStringLiteral("connection");
        default:
            break;
        }
    }
    if (isTransientReading(reading))
        return QStringLiteral("connection");
    return std::nullopt;
}

QString transportCode(const TransportFailureReading& reading) {
    // The order runs from the surest sign to the weakest. A client error of kind `other` with
    // NoError and the text "Failed to fetch" has no transport kind, so the text check makes it
    // "client_connection"; with an unknown text it falls to "client_error".
    if (reading.timeout)
        return QStringLiteral("timeout");
    if (std::optional<QString> kind = transportKindOf(reading))
        return *kind;
    if (reading.clientFamily && isUnreachableText(reading.message))
        return QStringLiteral("client_connection");
    return QStringLiteral("client_error");
}

// The thrown object's own type, demangled ("platform::TimeoutError").
QString transportFailureTypeName(const std::exception_ptr& failure) {
    if (!failure)
        return QStringLiteral("unknown");
    try {
        // The current exception's type can only be asked for while a handler is active, hence the
        // rethrow.
        std::rethrow_exception(failure);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        if (!type)
            return QStringLiteral("unknown");
        int status = 0;
        // __cxa_demangle returns memory from malloc, so the pointer must be released with
        // std::free and not with delete.
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
        if (status == 0 && name)
            return QString::fromLatin1(name.get());
        return QString::fromLatin1(type->name());
    }
}

void recordTransportDiagnostic(const ApiDiagnostic& diagnostic) {
    // Without this guard a throwing sink would land in transportFailure's own catch, and a failure
    // already read as "timeout" would come back as "client_error".
    try {
        qCWarning(lcCloudTransport).noquote()
            << QStringLiteral("Brenvik: something failed: ") + diagnostic.text();
        // A copy: the sink may install another while it runs.
        const DiagnosticSink sink = installedDiagnosticSink();
        if (sink)
            sink(diagnostic);
    } catch (...) {
        // Recording must never turn one failure into another.
    }
}

} // namespace

// A code that matches none of the comparisons gets the last sentence, which is also the one for
// "client_error".
QString transportMessage(const QString& code) {
    if (code == u"timeout")
        return QStringLiteral("Brenvik took too long to respond. Please try again.");
    if (code == u"tls")
        return QStringLiteral("A secure connection to Brenvik could not be established. Please try again. If "
                              "this continues, contact support.");
    if (code == u"connection")
        return QStringLiteral(
            "A connection to Brenvik could not be established. Check your connection and try "
            "again.");
    if (code == u"client_connection")
        return QStringLiteral("Brenvik could not be reached. Please try again. If this continues, contact "
                              "support.");
    return QStringLiteral("Brenvik could not complete this request. Please try again. If this continues, "
                          "contact support.");
}

QString ApiDiagnostic::text() const {
    // The several-argument form of arg fills the places in one pass, so a "%1" inside a value
    // stays as it is. Example: "API failure: timeout (platform::TimeoutError), attempt 2".
    return QStringLiteral("API failure: %1 (%2), attempt %3").arg(kind, errorType, QString::number(attempt));
}

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) {
    // The old sink is moved out before the new one is put in, so the caller can install it again
    // later. An empty sink switches the extra delivery off and leaves the warning line.
    DiagnosticSink previous = std::move(installedDiagnosticSink());
    installedDiagnosticSink() = std::move(sink);
    return previous;
}

QString apiErrorText(const std::exception_ptr& failure, const std::optional<QString>& fallback) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.message();
    } catch (...) {
        // With a fallback, transportFailure is not called and no diagnostic is recorded here;
        // without one, the call records the failure as attempt 1.
        if (fallback)
            return *fallback;
        return transportFailure(failure).message();
    }
}

ApiException transportFailure(std::exception_ptr failure, int attempt) {
    try {
        const TransportFailureReading reading = readTransportFailure(failure);
        // The reading holds only a flag, so the exception is rethrown once more to reach the
        // object and return a copy of it.
        if (reading.apiException) {
            try {
                std::rethrow_exception(failure);
            } catch (const ApiException& error) {
                return error;
            }
        }
        const QString code = transportCode(reading);
        recordTransportDiagnostic(ApiDiagnostic{code, transportFailureTypeName(failure), attempt});
        return ApiException(0, code, transportMessage(code));
    } catch (...) {
        return ApiException(0, QStringLiteral("client_error"),
                            transportMessage(QStringLiteral("client_error")));
    }
}

// A time-out gives nullopt here, though transportFailure has the code "timeout" for it.
std::optional<QString> transportErrorKind(std::exception_ptr failure) {
    return transportKindOf(readTransportFailure(failure));
}

bool isTransientConnectionError(std::exception_ptr failure) {
    return isTransientReading(readTransportFailure(failure));
}

namespace ApiTransport::detail {

QCoro::Task<void> pauseBeforeResend(std::chrono::milliseconds pause) {
    // Precise: a coarse timer may end up to 5 % early.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(pause);
    // The timer lives in the coroutine's frame and so outlasts the wait.
    co_await timer;
}

bool worthResending(const std::exception_ptr& failure) {
    const TransportFailureReading reading = readTransportFailure(failure);
    return reading.timeout || isTransientReading(reading);
}

} // namespace ApiTransport::detail

} // namespace brenvik
