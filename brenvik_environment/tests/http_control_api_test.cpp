#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/http_control_api.h"

#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include "platform/http/http_client.h"

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::HttpPeer;

TEST(HttpControlApi, GetAnswersTheJsonBody) {
    HttpPeer peer;
    peer.then(HttpPeer::json(Json{{"a", 1}}));
    platform::http::HttpClient client;
    HttpControlApi api(QUrl(peer.url() + "/base/"), client);
    const Json answer = platform::testing::runTask(api.getSignedOut("/api/region"));
    EXPECT_EQ(answer, Json::parse(R"({"a":1})"));
    EXPECT_EQ(peer.seen().at(0).target, "/base/api/region");
}

TEST(HttpControlApi, FailuresRaiseApiException) {
    struct Case {
        const char* name;
        std::optional<HttpPeer::Script> answer; // none: never answered
        int status;
    };
    const std::vector<Case> cases = {
        {"refused", HttpPeer::json(Json::object(), 403), 403},
        {"not JSON", HttpPeer::raw("nope", 200, "application/json"), 200},
        {"no answer in time", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        HttpPeer peer;
        peer.then(c.answer ? *c.answer : peer.hold());
        platform::http::HttpClient client;
        HttpControlApi api(QUrl(peer.url()), client, std::chrono::milliseconds(300));
        try {
            platform::testing::runTask(api.getSignedOut("/x"));
            ADD_FAILURE() << c.name;
        } catch (const ApiException& error) {
            EXPECT_EQ(error.status(), c.status) << c.name;
        }
    }
}
