/*
 * Exercises ApiTransport::run, transportFailure and their helpers from both ends: over loopback
 * with a real client and a scripted peer, and with small coroutines that fail or answer on demand.
 * A test hands run a function that starts one attempt, drives the resulting task with runTask, and
 * then compares the answer or the ApiException with the number of attempts made. Failures leave
 * two further traces that are checked, the ApiDiagnostic given to the installed sink and the
 * warning in the brenvik.cloud category. That sink is shared state outside the tests, so the
 * fixture installs its own before a test and puts the earlier one back afterwards. In the network
 * test, attempts borrow the client and peer, so they must all have ended before those two are
 * destroyed.
 */
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"

#include "platform/async/pause.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using platform::http::ClientError;
using platform::http::ClientFailure;
using platform::http::ClientRequest;
using platform::http::ClientResponse;
using platform::testing::CategoryMessages;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// The sentence a person sees for each transport code.
QString transportSentenceFor(const QString& code) {
    // The wording is held here apart from the code under test, so a sentence that changes there
    // makes the message comparisons fail until this table is changed too.
    static const std::map<QString, QString> sentences = {
        {"timeout", "Brenvik took too long to respond. Please try again."},
        {"tls",
         "A secure connection to Brenvik could not be established. Please try again. If this continues, "
         "contact support."},
        {"connection",
         "A connection to Brenvik could not be established. Check your connection and try again."},
        {"client_connection",
         "Brenvik could not be reached. Please try again. If this continues, contact support."},
        {"client_error",
         "Brenvik could not complete this request. Please try again. If this continues, contact support."},
    };
    const auto found = sentences.find(code);
    // An unlisted code yields an empty string, so a failure with such a code and a non-empty
    // message fails the comparison instead of passing unnoticed.
    return found == sentences.end() ? QString() : found->second;
}

// Counts the attempts a run starts and those that have ended, also the abandoned ones, so that a test can
// wait for the last of them before its peer and client go.
struct AttemptLog {
    // Raised before the attempt's request is sent, so a peer script can tell from it which attempt
    // a connection belongs to.
    int started = 0;
    // Raised for a result and for an exception alike. It equals started once nothing of the run is
    // left.
    int ended = 0;
    platform::Wakeup wakeup;
};

// Passes the result or the exception of inner through unchanged and notes the end on the way. Both
// parameters are taken by value and so live in the coroutine frame: an abandoned attempt still has
// its log when it finally ends.
template <typename T>
QCoro::Task<T> trackedAttempt(QCoro::Task<T> inner, std::shared_ptr<AttemptLog> log) {
    try {
        T result = co_await std::move(inner);
        // The count goes up before the wake, so that allEnded sees the new number when it looks
        // again.
        ++log->ended;
        log->wakeup.wake();
        co_return std::move(result);
    } catch (...) {
        // Cancelled and failed attempts must count as well, otherwise allEnded would wait for them
        // until its time limit.
        ++log->ended;
        log->wakeup.wake();
        throw;
    }
}

// Returns at once if nothing is outstanding. The condition is read again after each wake because a
// wake may stand for only the first of two attempts.
QCoro::Task<void> allEnded(std::shared_ptr<AttemptLog> log) {
    while (log->ended < log->started)
        co_await log->wakeup.wait();
}

// Builds the function that run calls once for each attempt. The client is captured by reference,
// so it has to outlive the attempts, which the caller ensures by waiting for allEnded. The request
// is captured by value and serves as the template for each sending.
std::function<QCoro::Task<ClientResponse>(ApiTransport::AttemptCancel)>
sendEachTime(platform::http::HttpClient& client, ClientRequest request, std::shared_ptr<AttemptLog> log) {
    return [&client, request, log](ApiTransport::AttemptCancel cancel) {
        ++log->started;
        // A fresh copy for each attempt, because the copy is moved into send and the second
        // attempt needs the request whole.
        ClientRequest sent = request;
        // Each attempt carries its own cancel token, through which the run can end this sending
        // without touching the next one.
        sent.cancel = cancel;
        return trackedAttempt(client.send(std::move(sent)), log);
    };
}

// Drops every connection of the run's first attempt (the HTTP stack itself may try once more on a fresh
// connection before it gives up), then answers with `then`.
HttpPeer::Script hangUpDuringFirstAttempt(std::shared_ptr<AttemptLog> log, HttpPeer::Script then) {
    // The choice goes by attempts started, not by connections seen. While started is 1, a second
    // connection opened by the HTTP stack is dropped too; once started is 2, requests go to
    // `then`.
    HttpPeer::Script hangUp = HttpPeer::hangUp();
    return [log, hangUp, then](platform::http::Request request) {
        return log->started < 2 ? hangUp(std::move(request)) : then(std::move(request));
    };
}

// The earliest a time-out of Qt's coarse timers fires: up to 5 % early, and a millisecond more as the
// elapsed time is measured in whole milliseconds.
constexpr std::chrono::milliseconds earliestCoarseFiring(std::chrono::milliseconds timeout) {
    // For 100 ms this gives 100 * 95 / 100 - 1 = 94 ms. Multiplying before dividing keeps the
    // whole-number division from cutting the factor down to zero.
    return timeout * 95 / 100 - std::chrono::milliseconds(1);
}

// The co_return is never reached, but it makes this function a coroutine. Without it the exception
// would leave the call itself, whereas now it is stored in the task and appears when the task is
// awaited, as with a real sending.
QCoro::Task<int> attemptFailingWith(std::exception_ptr failure) {
    std::rethrow_exception(failure);
    co_return 0;
}

QCoro::Task<int> attemptAnswering(int value) {
    co_return value;
}

// The same for run<void>, again with an unreached co_return that keeps the failure inside the
// task.
QCoro::Task<void> voidAttemptFailingWith(std::exception_ptr failure) {
    std::rethrow_exception(failure);
    co_return;
}

QCoro::Task<void> voidAttemptSucceeding() {
    co_return;
}

// Collects the diagnostics of a test in the order they are recorded. Tests that loop over cases
// clear the list themselves before each run they want to count.
class ApiTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // setDiagnosticSink hands back the sink it replaces, which is kept for TearDown. The new
        // sink holds `this`, so it must not stay installed longer than the fixture lives.
        _previousSink =
            setDiagnosticSink([this](const ApiDiagnostic& diagnostic) { diagnostics.push_back(diagnostic); });
    }
    // Also removes a sink that a test installed itself and left in place, which matters because
    // such sinks refer to the test's local variables.
    void TearDown() override { setDiagnosticSink(std::move(_previousSink)); }

    std::vector<ApiDiagnostic> diagnostics;

private:
    DiagnosticSink _previousSink;
};

TEST(ApiException, CarriesItsFields) {
    const Json details = {
        {"code", "stepup_required"}, {"message", "Confirm it is you."}, {"area", "payouts"}};
    const ApiException error(403, "stepup_required", "Confirm it is you.", details);
    EXPECT_EQ(error.status(), 403);
    EXPECT_EQ(error.code(), "stepup_required");
    EXPECT_EQ(error.message(), "Confirm it is you.");
    // what() carries the same sentence as message(), so code that knows only std::exception still
    // gets the readable text.
    EXPECT_STREQ(error.what(), "Confirm it is you.");
    EXPECT_EQ(error.details(), details);

    // Readers of details() may take it for an object: never null, never another kind of value.
    EXPECT_EQ(ApiException(0, "timeout", "Slow.").details(), Json::object());
    EXPECT_EQ(ApiException(500, "http_500", "Broken.", Json::array({1})).details(), Json::object());
    EXPECT_EQ(ApiException(500, "http_500", "Broken.", Json()).details(), Json::object());
}

TEST(ApiDiagnostic, Text) {
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's argument at the commas inside them.
    EXPECT_EQ((ApiDiagnostic{"timeout", "platform::TimeoutError", 1}.text()),
              "API failure: timeout (platform::TimeoutError), attempt 1");
    EXPECT_EQ((ApiDiagnostic{"connection", "platform::http::ClientError", 2}.text()),
              "API failure: connection (platform::http::ClientError), attempt 2");
}

// Real exchanges over loopback: what the peer does, how often the run attempts, what it ends in and which
// diagnostics it leaves. Every request carries secrets, none of which may reach a log line or diagnostic.
TEST_F(ApiTransportTest, ExchangesOverTheNetwork) {
    struct Case {
        const char* name;
        // Passed to run, and also decides the request itself: GET without a body if true, POST
        // with a body if false.
        bool mayResend;
        // The limit for one attempt, not for the whole run: a run that times out twice uses it up
        // twice.
        std::chrono::milliseconds timeout;
        // Scripts the peer; returns the address to call (empty: the peer's own).
        std::function<QString(HttpPeer&, const std::shared_ptr<AttemptLog>&)> prepare;
        // Counts calls of the attempt function. Connections that the HTTP stack opens again by
        // itself within an attempt are not included.
        int attempts;
        std::optional<QString> code; // nullopt: the exchange succeeds
        std::optional<Json> answer;  // the JSON of the answer that is returned
        // Kind and attempt number, counted from 1, in the order recorded. A first failure is
        // listed even if the second attempt then succeeds.
        std::vector<std::pair<QString, int>> diagnosed;
        // A lower bound only, so a slow machine cannot fail the test. Two time-outs of 100 ms with
        // the 150 ms pause between them need at least 2 * 94 + 150 = 338 ms; one time-out and the
        // pause need 244 ms.
        std::chrono::milliseconds atLeast{0};
    };
    const auto timeout = QStringLiteral("timeout");
    const auto connection = QStringLiteral("connection");
    const std::vector<Case> cases = {
        {"a resendable request timing out twice",
         true,
         100ms,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             // The answer comes after 400 ms, four times the limit, so each attempt is ended by
             // the run and never by the peer.
             peer.otherwise(HttpPeer::slow(400ms, HttpPeer::json({{"late", true}})));
             return QString();
         },
         2,
         timeout,
         std::nullopt,
         {{timeout, 1}, {timeout, 2}},
         2 * earliestCoarseFiring(100ms) + 150ms},
        {"a request sent once timing out",
         false,
         100ms,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             peer.otherwise(HttpPeer::slow(400ms, HttpPeer::json({{"late", true}})));
             return QString();
         },
         1,
         timeout,
         std::nullopt,
         {{timeout, 1}},
         earliestCoarseFiring(100ms)},
        {"a late first answer is dropped for the second",
         true,
         100ms,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             // The two scripts are used in order. Receiving n = 2 shows that the answer belongs to
             // the second attempt and that the late one did not get through.
             peer.then(HttpPeer::slow(400ms, HttpPeer::json({{"n", 1}})));
             peer.then(HttpPeer::json({{"n", 2}}));
             return QString();
         },
         2,
         std::nullopt,
         Json{{"n", 2}},
         {{timeout, 1}},
         earliestCoarseFiring(100ms) + 150ms},
        {"a reset connection, then an answer",
         true,
         5s,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>& log) {
             // A single queued hang-up would not do here: the HTTP stack's own retry could fetch
             // the good answer within the first attempt, and the run would have nothing to resend.
             peer.otherwise(hangUpDuringFirstAttempt(log, HttpPeer::json({{"ok", true}})));
             return QString();
         },
         2,
         std::nullopt,
         Json{{"ok", true}},
         {{connection, 1}},
         150ms},
        {"an answer cut off, then a whole one",
         true,
         5s,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             // The body stops after five characters. The expected diagnosis is a connection
             // failure, so the torn answer is not passed on as a response with unreadable JSON.
             peer.then(HttpPeer::breakOff("{\"ok\""));
             // Every later request: Qt may itself send the GET again once before the transport's resend.
             peer.otherwise(HttpPeer::json({{"ok", true}}));
             return QString();
         },
         2,
         std::nullopt,
         Json{{"ok", true}},
         {{connection, 1}},
         150ms},
        {"a connection reset twice",
         true,
         5s,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             // Both attempts fail, and the run stops there: the second failure is recorded as
             // attempt 2 and becomes the error the caller gets, with no third try.
             peer.otherwise(HttpPeer::hangUp());
             return QString();
         },
         2,
         connection,
         std::nullopt,
         {{connection, 1}, {connection, 2}},
         150ms},
        {"a reset request that may not be sent twice",
         false,
         5s,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             // The same hang-up as in the case before, but as a POST that may not be repeated: one
             // attempt, and no pause to wait for.
             peer.otherwise(HttpPeer::hangUp());
             return QString();
         },
         1,
         connection,
         std::nullopt,
         {{connection, 1}}},
        {"a refused connection",
         true,
         5s,
         [](HttpPeer&, const std::shared_ptr<AttemptLog>&) {
             // Nothing listens on the free port, so the connection is refused. That has the code
             // connection like a reset, yet it is not resent although the request allows it.
             return QStringLiteral("http://127.0.0.1:%1/api/p-SECRET-path")
                 .arg(platform::testing::freePort());
         },
         1,
         connection,
         std::nullopt,
         {{connection, 1}}},
        {"an unknown host",
         true,
         5s,
         [](HttpPeer&, const std::shared_ptr<AttemptLog>&) {
             // The top-level domain .invalid is reserved and does not resolve, so the case needs
             // no particular name server.
             return QStringLiteral("http://nonexistent.invalid/api/x");
         },
         1,
         connection,
         std::nullopt,
         {{connection, 1}}},
        {"a failed TLS handshake",
         true,
         5s,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             // The peer speaks plain HTTP, so calling its port with https breaks the handshake.
             // Such a failure is not resent either.
             peer.otherwise(HttpPeer::json({{"plain", true}}));
             return QStringLiteral("https://127.0.0.1:%1/api/p-SECRET-path").arg(peer.port());
         },
         1,
         QStringLiteral("tls"),
         std::nullopt,
         {{QStringLiteral("tls"), 1}}},
        {"an error status is an answer, not a transport failure",
         true,
         5s,
         [](HttpPeer& peer, const std::shared_ptr<AttemptLog>&) {
             // A 503 comes back as an ordinary response with its JSON intact. It is neither resent
             // nor recorded, so the list of diagnostics stays empty.
             peer.otherwise(HttpPeer::json({{"error", {{"code", "busy"}}}}, 503));
             return QString();
         },
         1,
         std::nullopt,
         Json{{"error", {{"code", "busy"}}}},
         {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        diagnostics.clear();
        // Client and peer are new for each case, so no open connection or leftover script carries
        // over from the one before.
        platform::http::HttpClient client;
        HttpPeer peer;
        auto log = std::make_shared<AttemptLog>();
        QString address = c.prepare(peer, log);
        if (address.isEmpty())
            address = peer.url() + QStringLiteral("/api/p-SECRET-path");
        ClientRequest request;
        request.method = c.mayResend ? "GET" : "POST";
        // Path, query, token and body all contain the word SECRET, so one search for it in the log
        // lines covers the four places a secret could leak from.
        request.url = QUrl(address + QStringLiteral("?access=q-SECRET-query"));
        request.setHeader("authorization", "Bearer t-SECRET-token");
        if (!c.mayResend)
            request.body = R"({"password":"b-SECRET-body"})";
        // The run's own limit is what ends a slow attempt, not the client's.
        request.timeout = 20s;

        // Gathers the warnings of this case only. It has to exist before the run starts, since the
        // first attempt may already log.
        CategoryMessages warnings("brenvik.cloud", QtWarningMsg);
        QElapsedTimer elapsed;
        elapsed.start();
        std::optional<ClientResponse> response;
        std::optional<ApiException> failure;
        try {
            // The outer 20 s keep a run that hangs from blocking the test. Only ApiException is
            // caught, so an exception of another type leaves the test body and fails it.
            response = runTask(
                ApiTransport::run<ClientResponse>(c.timeout, c.mayResend, sendEachTime(client, request, log)),
                20s);
        } catch (const ApiException& error) {
            failure = error;
        }
        // Taken before waiting for leftover attempts, so that atLeast is compared with the run
        // alone.
        const auto took = std::chrono::milliseconds(elapsed.elapsed());
        // The attempts use the client by reference, and both client and peer are destroyed at the
        // end of this pass of the loop.
        runTask(allEnded(log), 20s);

        EXPECT_EQ(log->started, c.attempts);
        EXPECT_GE(took, c.atLeast);
        if (c.code) {
            // An ASSERT rather than an EXPECT, because the lines below dereference the value.
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->status(), 0);
            EXPECT_EQ(failure->code(), *c.code);
            EXPECT_EQ(failure->message(), transportSentenceFor(*c.code));
            EXPECT_EQ(failure->details(), Json::object());
        } else {
            ASSERT_TRUE(response.has_value()) << (failure ? failure->code().toStdString() : "");
            EXPECT_EQ(response->json(), *c.answer);
        }

        std::vector<std::pair<QString, int>> diagnosed;
        for (const ApiDiagnostic& diagnostic : diagnostics) {
            diagnosed.emplace_back(diagnostic.kind, diagnostic.attempt);
            EXPECT_EQ(diagnostic.errorType,
                      diagnostic.kind == timeout ? "platform::TimeoutError" : "platform::http::ClientError");
        }
        EXPECT_EQ(diagnosed, c.diagnosed);

        // One warning for each diagnostic. The sizes must agree before the loop uses one index for
        // both lists.
        ASSERT_EQ(warnings.lines.size(), qsizetype(diagnostics.size()));
        for (std::size_t i = 0; i < diagnostics.size(); ++i)
            EXPECT_EQ(warnings.lines[qsizetype(i)], "Brenvik: something failed: " + diagnostics[i].text());
        // For an address without a port, QUrl::port() gives -1, so for the unknown host the search
        // below looks for the text "-1".
        const QString port = QString::number(QUrl(address).port());
        for (const QString& line : warnings.lines) {
            EXPECT_FALSE(line.contains("SECRET")) << line.toStdString();
            EXPECT_FALSE(line.contains("127.0.0.1") || line.contains(port)) << line.toStdString();
        }
    }
}

// How each kind of failure is read, and whether the run tries once more for it.
TEST_F(ApiTransportTest, ReadsEachKindOfFailure) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        QString code;
        // What transportErrorKind returns. It has a value only for tls and connection; for the
        // other failures, time-outs included, it is empty and the code is settled elsewhere.
        std::optional<QString> kind;
        // Separates failures that share the code connection: closed and reset ones are worth a
        // second try, refused ones and unknown hosts are not.
        bool transient;
        QString errorType;
    };
    const QString clientError = "platform::http::ClientError";
    // A ClientError is read by its ClientFailure value, by its network error or by its message.
    // The message must match exactly: "Failed to fetch" gives client_connection, while the same
    // words with a full stop give client_error. Outside ClientError the words do not count, so a
    // std::runtime_error saying "Connection reset by peer" is a client_error. Whatever fits
    // nowhere, even a thrown int, ends there as well.
    const std::vector<Case> cases = {
        {"time-out", std::make_exception_ptr(platform::TimeoutError("The request", 100ms)), "timeout",
         std::nullopt, false, "platform::TimeoutError"},
        {"TLS",
         std::make_exception_ptr(
             ClientError("x", ClientFailure::tls, QNetworkReply::SslHandshakeFailedError)),
         "tls", "tls", false, clientError},
        {"refused", std::make_exception_ptr(ClientError("x", ClientFailure::refused)), "connection",
         "connection", false, clientError},
        {"no such host", std::make_exception_ptr(ClientError("x", ClientFailure::hostNotFound)), "connection",
         "connection", false, clientError},
        {"closed", std::make_exception_ptr(ClientError("x", ClientFailure::closed)), "connection",
         "connection", true, clientError},
        {"socket timed out",
         std::make_exception_ptr(ClientError("x", ClientFailure::other, QNetworkReply::TimeoutError)),
         "connection", "connection", true, clientError},
        {"reset by peer, by its words", std::make_exception_ptr(ClientError("Connection reset by peer")),
         "connection", "connection", true, clientError},
        {"closed before the head, by its words",
         std::make_exception_ptr(ClientError("Connection closed before full header was received")),
         "connection", "connection", true, clientError},
        {"failed to fetch", std::make_exception_ptr(ClientError("Failed to fetch")), "client_connection",
         std::nullopt, false, clientError},
        {"XMLHttpRequest", std::make_exception_ptr(ClientError("XMLHttpRequest error.")), "client_connection",
         std::nullopt, false, clientError},
        {"network request failed", std::make_exception_ptr(ClientError("Network request failed")),
         "client_connection", std::nullopt, false, clientError},
        {"only the exact words count", std::make_exception_ptr(ClientError("Failed to fetch.")),
         "client_error", std::nullopt, false, clientError},
        {"an answer too large", std::make_exception_ptr(ClientError("x", ClientFailure::tooLarge)),
         "client_error", std::nullopt, false, clientError},
        {"a status error of the client",
         std::make_exception_ptr(platform::http::HttpStatusError(502, "<html>")), "client_error",
         std::nullopt, false, "platform::http::HttpStatusError"},
        {"the same words outside the client's family",
         std::make_exception_ptr(std::runtime_error("Connection reset by peer")), "client_error",
         std::nullopt, false, "std::runtime_error"},
        {"not reachable outside the client's family",
         std::make_exception_ptr(std::runtime_error("Failed to fetch")), "client_error", std::nullopt, false,
         "std::runtime_error"},
        {"cancelled", std::make_exception_ptr(platform::CancelledError()), "client_error", std::nullopt,
         false, "platform::CancelledError"},
        {"not even an exception class", std::make_exception_ptr(42), "client_error", std::nullopt, false,
         "int"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transportErrorKind(c.failure), c.kind);
        EXPECT_EQ(isTransientConnectionError(c.failure), c.transient);

        diagnostics.clear();
        // The attempt number is passed through to the diagnostic. Using 2 shows that the given
        // number is recorded, not the default of 1.
        const ApiException error = transportFailure(c.failure, 2);
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), transportSentenceFor(c.code));
        EXPECT_EQ(error.details(), Json::object());
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].kind, c.code);
        EXPECT_EQ(diagnostics[0].errorType, c.errorType);
        EXPECT_EQ(diagnostics[0].attempt, 2);

        // Sent twice only after a time-out or a dropped connection.
        diagnostics.clear();
        int attempts = 0;
        const std::exception_ptr failure = c.failure;
        try {
            // Each attempt rethrows the same stored failure, so a resent run fails twice in the
            // same way and the number of calls shows the decision.
            runTask(ApiTransport::run<int>(1s, true, [&attempts, failure](ApiTransport::AttemptCancel) {
                ++attempts;
                return attemptFailingWith(failure);
            }));
            ADD_FAILURE() << "no failure";
        } catch (const ApiException& thrown) {
            EXPECT_EQ(thrown.code(), c.code);
        }
        // A time-out has to be named separately, because isTransientConnectionError answers false
        // for it. So a time-out gives 2 attempts, a closed connection 2, and a refused one 1.
        const bool resent = c.code == "timeout" || c.transient;
        EXPECT_EQ(attempts, resent ? 2 : 1);
        // Each failed attempt leaves one diagnostic, also the first one that is followed by a
        // resend.
        EXPECT_EQ(diagnostics.size(), std::size_t(attempts));
    }
}

TEST_F(ApiTransportTest, ApiExceptionOfTheAttemptPassesUntouched) {
    const std::vector<ApiException> thrown = {
        ApiException(409, "conflict", "Someone else changed it.",
                     {{"code", "conflict"}, {"message", "Someone else changed it."}, {"version", 4}}),
        // Even one that reads like a time-out: it is a finished answer of a call further in.
        ApiException(0, "timeout", "Brenvik took too long to respond. Please try again."),
    };
    for (const ApiException& original : thrown) {
        SCOPED_TRACE(original.code().toStdString());
        diagnostics.clear();
        CategoryMessages warnings("brenvik.cloud");
        int attempts = 0;
        try {
            runTask(ApiTransport::run<int>(1s, true, [&attempts, original](ApiTransport::AttemptCancel) {
                ++attempts;
                return attemptFailingWith(std::make_exception_ptr(original));
            }));
            ADD_FAILURE() << "no failure";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.status(), original.status());
            EXPECT_EQ(error.code(), original.code());
            EXPECT_EQ(error.message(), original.message());
            EXPECT_EQ(error.details(), original.details());
        }
        // Resending is allowed here, and the second error even has the code timeout, which would
        // be tried again if it came as a platform::TimeoutError. The type decides, not the code.
        EXPECT_EQ(attempts, 1);
        EXPECT_TRUE(diagnostics.empty());
        EXPECT_TRUE(warnings.lines.isEmpty());

        // Handed to transportFailure it stays the caller's error, unrecorded.
        const ApiException again = transportFailure(std::make_exception_ptr(original));
        EXPECT_EQ(again.status(), original.status());
        EXPECT_EQ(again.code(), original.code());
        EXPECT_EQ(again.details(), original.details());
        EXPECT_TRUE(diagnostics.empty());
    }
}

// The pause before the second attempt is a timer: events queued when the first attempt failed run before
// the second starts, and the second starts no earlier than the pause allows.
TEST_F(ApiTransportTest, PausesWithoutBlockingBeforeTheSecondAttempt) {
    bool eventRan = false;
    QElapsedTimer sinceFailure;
    // Takes the place of the fixture's sink, so diagnostics stays empty in this test. It is called
    // when the first failure is recorded, which is before the pause, and so marks the pause's
    // start.
    setDiagnosticSink([&](const ApiDiagnostic&) {
        sinceFailure.start();
        // A zero timer fires only when the event loop runs again. If the pause blocked the thread,
        // eventRan would still be false when the second attempt starts.
        QTimer::singleShot(0, [&eventRan] { eventRan = true; });
    });
    bool ranBeforeSecond = false;
    // Stays -1 if no second attempt starts, which fails the comparison with 150.
    qint64 pause = -1;
    int attempts = 0;
    const int answer = runTask(ApiTransport::run<int>(1s, true, [&](ApiTransport::AttemptCancel) {
        ++attempts;
        if (attempts == 1)
            return attemptFailingWith(std::make_exception_ptr(ClientError("x", ClientFailure::closed)));
        // Copied at this moment, since the event might also run later, when it would prove nothing
        // about the pause.
        ranBeforeSecond = eventRan;
        pause = sinceFailure.elapsed();
        return attemptAnswering(7);
    }));
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(ranBeforeSecond);
    // The full 150 ms are required, without the allowance that earliestCoarseFiring makes for
    // attempt time-outs.
    EXPECT_GE(pause, 150);
}

// run<void> has no value to hand back, so the number of attempts and the single diagnostic are the
// evidence that the second one succeeded.
TEST_F(ApiTransportTest, ExchangesWithoutAResultAreResentToo) {
    int attempts = 0;
    runTask(ApiTransport::run<void>(1s, true, [&attempts](ApiTransport::AttemptCancel) {
        ++attempts;
        return attempts == 1
                   ? voidAttemptFailingWith(std::make_exception_ptr(ClientError("x", ClientFailure::closed)))
                   : voidAttemptSucceeding();
    }));
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].kind, "connection");
}

// Stays until its cancellation; counts its end as its frame lets go of its locals.
QCoro::Task<int> attemptUntilCancelled(ApiTransport::AttemptCancel cancel, std::shared_ptr<int> ended) {
    // The guard runs when the coroutine's locals are destroyed, whether it returns or is left by
    // an exception. That happens before the awaiting side resumes, so the count is up to date when
    // the run learns of the end.
    const auto countEnd = qScopeGuard([ended] { ++*ended; });
    // An hour against a limit of 50 ms: within the test only the cancellation can end this wait.
    co_await platform::pause(std::chrono::hours(1), cancel);
    co_return 1;
}

// An attempt that runs out of time is cancelled, and the run fails only once it has ended: nothing of it is
// left running for the caller's client and peer to outlive.
TEST_F(ApiTransportTest, AnAttemptThatRunsOutOfTimeIsCancelledAndEndsWithTheRun) {
    struct Case {
        bool mayResend;
        int attempts;
    };
    const std::vector<Case> cases = {{false, 1}, {true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mayResend ? "resent" : "sent once");
        int started = 0;
        // Shared with the attempts' frames, so the counter exists for as long as one of them might
        // still raise it.
        auto ended = std::make_shared<int>(0);
        try {
            runTask(ApiTransport::run<int>(50ms, c.mayResend,
                                           [&started, ended](ApiTransport::AttemptCancel cancel) {
                                               ++started;
                                               return attemptUntilCancelled(cancel, ended);
                                           }));
            ADD_FAILURE() << "no time-out";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.code(), "timeout");
        }
        EXPECT_EQ(started, c.attempts);
        // Read directly after the run, without waiting as allEnded does. The numbers agree only if
        // run itself waited for its cancelled attempts to finish.
        EXPECT_EQ(*ended, c.attempts);
    }
}

// A failing sink costs nothing but itself: the error still comes back and the log line is still written.
TEST_F(ApiTransportTest, ASinkThatThrowsIsIgnored) {
    DiagnosticSink previous =
        setDiagnosticSink([](const ApiDiagnostic&) { throw std::runtime_error("sink down"); });
    // The sink handed back is the fixture's. If it were empty, the second half of the test would
    // have nothing to record into.
    ASSERT_TRUE(previous);
    CategoryMessages warnings("brenvik.cloud", QtWarningMsg);
    const ApiException error =
        transportFailure(std::make_exception_ptr(ClientError("x", ClientFailure::tls)));
    EXPECT_EQ(error.code(), "tls");
    EXPECT_EQ(
        warnings.lines,
        QStringList{"Brenvik: something failed: API failure: tls (platform::http::ClientError), attempt 1"});

    // The sink handed back is the one installed before.
    setDiagnosticSink(std::move(previous));
    transportFailure(std::make_exception_ptr(platform::TimeoutError("The request", 1s)));
    // Exactly one entry: the time-out reached the fixture's sink, while the TLS failure before it
    // went to the throwing one.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].kind, "timeout");
}

// The client goes with its owner while a request waits to be resent: the resend ends the request as a
// transport failure instead of reaching the client that is gone.
TEST_F(ApiTransportTest, AResendAfterTheClientWentFailsInsteadOfReachingIt) {
    // Held by pointer so that it can be destroyed while the request is still under way. The
    // options receive only the bare pointer, and ownership stays here.
    auto client = std::make_unique<platform::http::HttpClient>();
    ControlApi::Options options;
    options.client = client.get();
    options.timeout = 2s;
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort())), options);
    // Recording the failure calls this sink, so the client is destroyed before api.send has
    // reported its error.
    setDiagnosticSink([&client](const ApiDiagnostic&) { client.reset(); });
    RequestOptions request;
    request.signedIn = false;
    try {
        runTask(api.send(QByteArrayLiteral("GET"), QStringLiteral("/api/auth/options"), request), 10s);
        ADD_FAILURE() << "nothing listens there";
    } catch (const ApiException& error) {
        // Status 0 marks a failure without an HTTP answer. The code is left open here.
        EXPECT_EQ(error.status(), 0);
    }
    // Shows that the sink was really called; without this check the test could pass with the
    // client still alive.
    EXPECT_EQ(client, nullptr) << "the first attempt failed and the client went before the resend";
}

} // namespace
} // namespace brenvik
