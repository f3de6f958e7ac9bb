#include "tools/standins/cloud/tests/control_standin_fixture.h"

#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/testing/checkout_paths.h"

#include <QElapsedTimer>

using cloud_standin_tests::ControlStandinTest;
using cloud_standin_tests::standinFault;
using platform::testing::CloudStandin;

namespace {

class ControlFaultTest : public ControlStandinTest {
protected:
    void SetUp() override { startStandin(); }

    // The failure a request to GET /api/me ends in, as the client reports it.
    std::exception_ptr failureOfMe(std::chrono::milliseconds timeout) {
        // Whatever is thrown is kept as a pointer, so a test can first check that there was a
        // failure and then rethrow it inside EXPECT_THROW to check its type. An answer that does
        // arrive gives a null pointer.
        try {
            (void)send(request("GET", QStringLiteral("/api/me"), timeout));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

} // namespace

TEST_F(ControlFaultTest, ADelayedAnswerStillComesAndAShortTimeOutMissesIt) {
    // No count is given, so the fault also holds for the second request, the one with the short
    // time-out.
    standin().fault(standinFault(CloudStandin::FaultKind::delay, "GET", QStringLiteral("/api/me"),
                                 std::chrono::milliseconds(700)));
    QElapsedTimer clock;
    clock.start();
    const platform::http::ClientResponse late = send(request("GET", QStringLiteral("/api/me")));
    // Only the lower bound is checked, as a busy machine may well take longer than 700 ms.
    EXPECT_GE(clock.elapsed(), 700);
    // The route still answered after the delay: no token, so the cloud's refusal.
    EXPECT_EQ(late.status, 401);
    EXPECT_NE(errorCode(late).find("unauthorized"), std::string::npos) << errorCode(late);

    // 200 ms run out well before the 700 ms delay does.
    const std::exception_ptr missed = failureOfMe(std::chrono::milliseconds(200));
    ASSERT_TRUE(missed);
    EXPECT_THROW(std::rethrow_exception(missed),
                 platform::TimeoutError); // The record tells the stand-in's own time, the delay included.
    const Json seen = standin().requests();
    ASSERT_FALSE(seen.empty());
    // The record is in microseconds, so the 700 ms delay is 700'000.
    EXPECT_GE(seen[0]["micros"].get<qint64>(), 700'000) << seen.dump();
}

TEST_F(ControlFaultTest, AHangNeverAnswersSoTheClientTimesOut) {
    // The star stands for any method, while the path is matched as a whole: /api/me/stepup is not
    // caught by it.
    standin().fault(standinFault(CloudStandin::FaultKind::hang, "*", QStringLiteral("/api/me")));
    // A hang has no end of its own, so the client's time-out is what ends this request.
    const std::exception_ptr failure = failureOfMe(std::chrono::milliseconds(500));
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), platform::TimeoutError);
    // Other routes are untouched meanwhile.
    EXPECT_EQ(send(request("GET", QStringLiteral("/api/me/stepup"))).status, 401);
}

TEST_F(ControlFaultTest, AResetDropsTheConnectionBeforeAnyAnswer) {
    // Narrowed to POST under /api/auth, which leaves GET /api/me free for the check further down.
    standin().fault(standinFault(CloudStandin::FaultKind::reset, "POST", QStringLiteral("/api/auth/*")));
    platform::http::ClientRequest refresh = request("POST", QStringLiteral("/api/auth/refresh"));
    setJson(refresh, Json{{"refreshToken", "not-a-token"}});
    try {
        (void)send(refresh);
        ADD_FAILURE() << "the reset request was answered";
    } catch (const platform::http::ClientError& error) {
        EXPECT_EQ(error.kind(), platform::http::ClientFailure::closed) << error.message().toStdString();
    }
    // Qt's network access resends a request once by itself when the connection is reset before any
    // answer: each attempt that reached the stand-in was reset, none answered.
    const Json seen = standin().requests();
    // The record is read before the requests below are sent: those are answered, and their entries
    // would not have status 0. How many entries there are is left open because of the resending.
    ASSERT_FALSE(seen.empty());
    for (const Json& entry : seen)
        EXPECT_EQ(entry["status"], 0) << "a reset request was answered: " << seen.dump();

    // Other methods pass, and once cleared the route answers: it refuses the made-up token.
    EXPECT_EQ(send(request("GET", QStringLiteral("/api/me"))).status, 401);
    standin().clearFaults();
    // The very same request is sent again, so only the cleared fault can account for the different
    // outcome.
    const platform::http::ClientResponse next = send(refresh);
    EXPECT_EQ(next.status, 401) << next.body.toStdString();
}

TEST_F(ControlFaultTest, ABadGatewayIsAnHtmlPageWith502) {
    standin().fault(standinFault(CloudStandin::FaultKind::html502, "GET", QStringLiteral("/api/me")));
    // An error status is not a failure to the client: the 502 comes back as an answer with headers
    // and a body, and nothing is thrown.
    const platform::http::ClientResponse answer = send(request("GET", QStringLiteral("/api/me")));
    EXPECT_EQ(answer.status, 502);
    // Only the start is compared, so a charset may follow the type.
    EXPECT_TRUE(answer.header("content-type").startsWith("text/html"))
        << answer.header("content-type").toStdString();
    EXPECT_TRUE(answer.body.startsWith("<html>"));
    EXPECT_TRUE(answer.body.contains("Bad gateway"));
    // The point of this fault is a body that code expecting JSON can't parse.
    EXPECT_FALSE(platform::parseJson(answer.body).has_value());
    // Only GET is caught.
    platform::http::ClientRequest post = request("POST", QStringLiteral("/api/me"));
    // Which status the route gives a POST is not this test's concern, only that the fault didn't
    // answer it.
    EXPECT_NE(send(post).status, 502);
}

TEST_F(ControlFaultTest, AnAnswerFaultGivesTheShapeAskedForAndNoContractHoldsIt) {
    struct Shape {
        const char* name;
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    // Each of these is something a client may receive although no contract allows it: the wrong
    // JSON type, no body, a page instead of data, and an error without the usual "error" object.
    const Shape shapes[] = {
        {"a JSON array", 200, "[1,2]", "application/json"},
        {"an empty answer", 204, "", "application/json"},
        {"an HTML page", 200, "<html><body>maintenance</body></html>", "text/html"},
        {"an error without an error object", 500, R"({"detail":"boom"})", "application/json"},
    };
    for (const Shape& shape : shapes) {
        // The count of 1 means that the request in the same round uses the fault up. Otherwise an
        // earlier shape would still be standing when the next round sends its request.
        CloudStandin::Fault fault = standinFault(CloudStandin::FaultKind::answer, "GET",
                                                 QStringLiteral("/api/me"), std::chrono::milliseconds(0), 1);
        fault.status = shape.status;
        fault.body = shape.body;
        fault.contentType = shape.contentType;
        standin().fault(fault);
        const platform::http::ClientResponse answer = send(request("GET", QStringLiteral("/api/me")));
        EXPECT_EQ(answer.status, shape.status) << shape.name;
        EXPECT_EQ(answer.body, shape.body) << shape.name;
        // The 204 has no body, so its content type is not compared.
        if (!shape.body.isEmpty()) {
            EXPECT_EQ(answer.header("content-type"), shape.contentType) << shape.name;
        }
    }
    // Each was counted once: the route answers again.
    EXPECT_EQ(send(request("GET", QStringLiteral("/api/me"))).status, 401);
}

TEST_F(ControlFaultTest, AStoppedStandinRefusesConnections) {
    ASSERT_TRUE(standin().running());
    standin().stop();
    EXPECT_FALSE(standin().running());
    try {
        (void)send(request("GET", QStringLiteral("/api/me")));
        ADD_FAILURE() << "a stopped stand-in answered";
    } catch (const platform::http::ClientError& error) {
        // With nothing listening on the port, the connection is turned down at once and doesn't
        // run into a time-out.
        EXPECT_EQ(error.kind(), platform::http::ClientFailure::refused) << error.message().toStdString();
    }
}

TEST_F(ControlFaultTest, ClearedFaultsNoLongerApply) {
    // This catches each method and path a client could ask for.
    standin().fault(standinFault(CloudStandin::FaultKind::html502, "*", QStringLiteral("*")));
    EXPECT_EQ(send(request("GET", QStringLiteral("/api/me"))).status, 502);
    // The list of faults can still be read while a fault for "*" is standing, so the control
    // routes are not caught by it. Without that, a fault this wide could not be cleared again.
    EXPECT_EQ(standin().control("GET", QStringLiteral("/_standin/faults"))["faults"].size(), 1u);
    standin().clearFaults();
    EXPECT_EQ(send(request("GET", QStringLiteral("/api/me"))).status, 401);
    EXPECT_TRUE(standin().control("GET", QStringLiteral("/_standin/faults"))["faults"].empty());
}

TEST(ControlTlsFault, ACertificateNobodyTrustsFailsAsTls) {
    CloudStandin::Options options;
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.tls = true;
    CloudStandin standin(options);
    ASSERT_TRUE(standin.tlsUrl().isValid());
    EXPECT_EQ(standin.tlsUrl().scheme(), "https");
    // TLS gets a port of its own beside the plain one, and both are open at the same time.
    EXPECT_NE(standin.tlsUrl().port(), standin.url().port());
    platform::http::ClientRequest made;
    // Resolving an absolute path keeps the scheme, host and port of the base and replaces only the
    // path.
    made.url = standin.tlsUrl().resolved(QUrl(QStringLiteral("/api/me")));
    // Shorter than the 20 seconds given to the task, so a stalled request ends as the client's own
    // time-out before the wait around it gives up.
    made.timeout = std::chrono::seconds(10);
    platform::http::HttpClient client;
    try {
        (void)platform::testing::runTask(client.send(made), std::chrono::seconds(20));
        ADD_FAILURE() << "the untrusted certificate was accepted";
    } catch (const platform::http::ClientError& error) {
        // A certificate that isn't trusted has its own kind, so it can be told apart from a
        // refused or lost connection.
        EXPECT_EQ(error.kind(), platform::http::ClientFailure::tls) << error.message().toStdString();
    }
    // The plain port serves as before.
    made.url = standin.url().resolved(QUrl(QStringLiteral("/api/me")));
    // The same client is used again, which shows that the failed handshake doesn't spoil it for
    // later requests.
    EXPECT_EQ(platform::testing::runTask(client.send(made), std::chrono::seconds(20)).status, 401);
}
