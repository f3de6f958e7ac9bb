#include "platform/http/http_server.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/sign_in.h"
#include "tools/standins/cloud/standin_router.h"
#include "tools/standins/cloud/state_control.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;

// Every refusal has the cloud's form: JSON, an "error" object with a code and a sentence.
void expectCloudError(const Answer& answer, int status, const char* code, const char* name) {
    // These checks do not end the test, so one wrong row does not hide the rows after it. The
    // row's name and at most 300 bytes of the body go into the failure text.
    EXPECT_EQ(answer.status, status) << name << ": " << answer.body.left(300).constData();
    EXPECT_EQ(answer.code(), code) << name << ": " << answer.body.left(300).constData();
    // Only the start is compared, so a charset after the media type is accepted.
    EXPECT_TRUE(answer.contentType.startsWith("application/json"))
        << name << ": " << answer.contentType.constData();
    EXPECT_TRUE(answer.json["error"]["message"].is_string() && !answer.json["error"]["message"].empty())
        << name;
}

// Builds a body whose member holds arrays within arrays: nested(2) gives {"refreshToken":[[]]}.
// The brackets balance, so such a body is not refused for broken syntax.
QByteArray nested(int depth) {
    return "{\"refreshToken\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

// The stand-in's routes in this process, without contracts, so that its own checks of each body show.
class CloudStandinBodiesTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so the client can be built only once listen has
    // succeeded and the port is known. A failed assertion here keeps the test body from running
    // with a null client.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        calls =
            std::make_unique<StandinCalls>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    }
    // Points the gate at the fixture's temporary folder, which holds no contracts. Being static,
    // it needs nothing from the fixture and can run while the members below are still being built.
    static cloud_standin::StandinGate::Options noContracts(const QString& folder) {
        cloud_standin::StandinGate::Options options;
        options.contractFolder = folder;
        return options;
    }

    // The order of these members matters. Each is built from ones above it, and they are destroyed
    // in reverse: the server goes before the gate and the state that its router uses, and the
    // folder goes after the state that keeps its database there.
    QTemporaryDir folder;
    cloud_standin::OffsetClock clock;
    cloud_standin::CloudState state{folder.filePath(QStringLiteral("cloud.sqlite3")), clock};
    cloud_standin::StateControl control{state};
    cloud_standin::StandinGate gate{control, noContracts(folder.path())};
    platform::http::HttpServer server{cloud_standin::standinRouter(state, gate)};
    std::unique_ptr<StandinCalls> calls;
};

// Sends each body to a real route and compares the whole refusal; rows that name a field also
// check which member the cloud blames.
TEST_F(CloudStandinBodiesTest, EveryBadBodyIsRefusedInTheCloudsForm) {
    const QString refresh = QStringLiteral("/api/auth/refresh");
    const QString link = QStringLiteral("/api/auth/login-link/confirm");
    // The list ends up one longer than the limit. Its texts all differ (t0, t1 and so on), so
    // dropping duplicates could not bring it back under the limit.
    Json tooManyTokens = Json{{"confirm", true}, {"deviceTokens", Json::array()}};
    for (int i = 0; i < cloud_standin::kMaxDeviceTokens + 1; ++i)
        tooManyTokens["deviceTokens"].push_back("t" + std::to_string(i));
    // A null field means that the row does not check the blamed member. The size rows meet at the
    // limit: kMaxBodyBytes blanks and an x are one byte too many and give 413, while one blank
    // fewer is exactly the limit, so the body is read and then fails as JSON with 400.
    const struct {
        const char* name;
        QString path;
        QByteArray body;
        int status;
        const char* code;
        const char* field;
    } cases[] = {
        {"not JSON", refresh, "{refreshToken: x}", 400, "invalid_request", nullptr},
        {"a list", refresh, "[\"refreshToken\"]", 400, "invalid_request", nullptr},
        {"a bare text", refresh, "\"token\"", 400, "invalid_request", nullptr},
        {"not UTF-8", refresh, "{\"refreshToken\": \"\xff\xfe\"}", 400, "invalid_request", nullptr},
        {"nested too deep", refresh, nested(300), 400, "invalid_request", nullptr},
        {"token of the wrong type", refresh, R"({"refreshToken": 7})", 400, "invalid_request",
         "refreshToken"},
        {"token missing", refresh, R"({"refresh_token": "x"})", 400, "invalid_request", "refreshToken"},
        {"token empty", refresh, R"({"refreshToken": ""})", 400, "invalid_request", "refreshToken"},
        {"confirm as text", link, R"({"token": "x", "confirm": "true"})", 400, "invalid_request", "confirm"},
        {"device tokens not a list", link, R"({"confirm": true, "deviceTokens": "x"})", 400,
         "invalid_request", "deviceTokens"},
        {"device tokens not texts", link, R"({"confirm": true, "deviceTokens": [1]})", 400, "invalid_request",
         "deviceTokens"},
        {"too many device tokens", link, QByteArray::fromStdString(tooManyTokens.dump()), 400,
         "invalid_request", "deviceTokens"},
        {"trust as text", link, R"({"confirm": true, "trustDevice": "yes"})", 400, "invalid_request",
         "trustDevice"},
        {"phone code as a number", QStringLiteral("/api/auth/phone/confirm"),
         R"({"challenge_token": "c", "code": 123456})", 400, "invalid_request", "code"},
        {"logout with a list", QStringLiteral("/api/auth/logout"), "[]", 400, "invalid_request", nullptr},
        {"one byte over the limit", refresh, QByteArray(cloud_standin::kMaxBodyBytes, ' ') + "x", 413,
         "payload_too_large", nullptr},
        {"exactly the limit (read, then found not JSON)", refresh,
         QByteArray(cloud_standin::kMaxBodyBytes - 1, ' ') + "x", 400, "invalid_request", nullptr},
        {"far over the limit", refresh, QByteArray(3 * cloud_standin::kMaxBodyBytes, 'a'), 413,
         "payload_too_large", nullptr},
    };
    for (const auto& c : cases) {
        const Answer answer = calls->raw("POST", c.path, c.body);
        expectCloudError(answer, c.status, c.code, c.name);
        if (c.field) {
            // An answer without a "field" reads as an empty text here, so it shows up as a
            // mismatch under the row's name and not as an exception from the JSON library.
            EXPECT_EQ(answer.json["error"].value("field", std::string()), c.field) << c.name;
        }
    }
}

// An address without a route gives 404, while a known address called with another method gives 405
// and an Allow header with the methods it does take.
TEST_F(CloudStandinBodiesTest, UnknownAddressesAndMethodsAnswerInTheCloudsForm) {
    expectCloudError(calls->call("GET", QStringLiteral("/api/nothing/here")), 404, "not_found",
                     "unknown path");
    expectCloudError(calls->call("GET", QStringLiteral("/")), 404, "not_found", "root");
    // Control routes exist only with --control.
    expectCloudError(calls->post(QStringLiteral("/_standin/seed"), Json::object()), 404, "not_found",
                     "control off");
    const Answer wrongMethod = calls->call("GET", QStringLiteral("/api/auth/refresh"));
    expectCloudError(wrongMethod, 405, "method_not_allowed", "GET of a POST route");
    EXPECT_EQ(wrongMethod.header("allow"), "POST");
    const Answer deleteMe = calls->call("DELETE", QStringLiteral("/api/me"));
    expectCloudError(deleteMe, 405, "method_not_allowed", "DELETE of a GET and PATCH route");
    // The header is compared as a whole, so the order counts too. HEAD stands beside GET here,
    // while the POST route above lists neither.
    EXPECT_EQ(deleteMe.header("allow"), "GET, HEAD, PATCH");
}

} // namespace

namespace {

// The program as tests meet it: its contracts in force before the routes' own checks.
TEST(CloudStandinProgramErrors, RefusalsFromEveryLayerKeepTheCloudsForm) {
    platform::testing::CloudStandin cloud(cloud_standin::testing::seededStandin());
    StandinCalls calls(cloud.url());
    // Text that is not JSON gets "standin_contract" here, where the fixture above expects
    // "invalid_request"; a member the contract does not know gets it too. A wrong type answers
    // "invalid_request" in both. The token "x" has the right form, so it passes the checks of the
    // body and fails only as a credential, with 401.
    const struct {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        const char* code;
    } cases[] = {
        {"a body over the limit", "POST", QStringLiteral("/api/auth/refresh"),
         QByteArray(cloud_standin::kMaxBodyBytes + 10, 'a'), 413, "payload_too_large"},
        {"a member of the wrong type", "POST", QStringLiteral("/api/auth/refresh"),
         R"({"refreshToken": false})", 400, "invalid_request"},
        {"a body that is not JSON", "POST", QStringLiteral("/api/auth/refresh"), "refreshToken=x", 400,
         "standin_contract"},
        {"an unknown member", "POST", QStringLiteral("/api/auth/refresh"),
         R"({"refreshToken": "x", "extra": 1})", 400, "standin_contract"},
        {"a spent or made-up refresh token", "POST", QStringLiteral("/api/auth/refresh"),
         R"({"refreshToken": "x"})", 401, "unauthorized"},
        {"an unknown address", "GET", QStringLiteral("/api/unknown"), {}, 404, "not_found"},
        {"the wrong method", "DELETE", QStringLiteral("/api/me/stepup"), "{}", 405, "method_not_allowed"},
    };
    for (const auto& c : cases) {
        expectCloudError(calls.raw(c.method, c.path, c.body), c.status, c.code, c.name);
    }

    // HEAD takes the GET route and its refusal, without a body.
    const Answer head = calls.raw("HEAD", QStringLiteral("/api/me"));
    // No token is sent, hence 401. The status has to be checked by itself, since expectCloudError
    // wants a JSON body and an answer to HEAD has none.
    EXPECT_EQ(head.status, 401);
    EXPECT_TRUE(head.body.isEmpty());
}

} // namespace
