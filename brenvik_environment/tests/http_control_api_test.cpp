#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/http_control_api.h"
#include "brenvik_environment/tests/http_stub.h"

#include "platform/testing/run_task.h"

#include "platform/http/http_client.h"

#include <gtest/gtest.h>

using namespace brenvik;
using brenvik::testing::HttpStub;

TEST(HttpControlApi, GetAnswersTheJsonBody) {
    HttpStub stub;
    stub.setHandler([](const HttpStub::Request&) { return HttpStub::Response{200, R"({"a":1})"}; });
    platform::http::HttpClient client;
    HttpControlApi api(QUrl(QString::fromLatin1(stub.baseUrl() + "/base/")), client);
    const Json answer = platform::testing::runTask(api.getSignedOut("/api/region"));
    EXPECT_EQ(answer, Json::parse(R"({"a":1})"));
    EXPECT_EQ(stub.requests().at(0).target, "/base/api/region");
}

TEST(HttpControlApi, FailuresRaiseApiException) {
    struct Case {
        const char* name;
        std::optional<HttpStub::Response> response;
        int status;
    };
    const std::vector<Case> cases = {
        {"refused", HttpStub::Response{403, "{}"}, 403},
        {"not JSON", HttpStub::Response{200, "nope"}, 200},
        {"no answer in time", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        HttpStub stub;
        stub.setHandler([&](const HttpStub::Request&) { return c.response; });
        platform::http::HttpClient client;
        HttpControlApi api(QUrl(QString::fromLatin1(stub.baseUrl())), client, std::chrono::milliseconds(300));
        try {
            platform::testing::runTask(api.getSignedOut("/x"));
            ADD_FAILURE() << c.name;
        } catch (const ApiException& error) {
            EXPECT_EQ(error.status(), c.status) << c.name;
        }
    }
}
