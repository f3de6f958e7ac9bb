/*
 * Runs MenuReader::readText through a real OpenAiCompat client against a scripted server, from the
 * menu text to the finished dishes. The ask function joins the two: it turns the reader's
 * messages, JSON flag and model name into a streamed request. The server picks its answer by what
 * the prompt contains and holds one part back, so the test can see that dishes come out in menu
 * order.
 */
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_model/apps/menu/menu_reading.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

// The menu part a request asks about, told by its heading.
std::string partOf(const Json& body) {
    // Index 1 is the user message with the menu text; index 0 is the system message.
    const std::string prompt = body["messages"][1]["content"].get<std::string>();
    return prompt.find("## Pizzas") != std::string::npos ? "pizzas" : "drinks";
}

Json streamed(const std::string& content) {
    return Json{{"choices", Json::array({Json{{"index", 0}, {"delta", Json{{"content", content}}}}})}};
}

// A chat-completions server that streams the answer for each part; the pizzas part answers last.
QCoro::Task<platform::http::Response> answerPart(platform::http::Request request) {
    // The request is taken by value, so the coroutine still owns it after the wait below. A body
    // that cannot be parsed gives an empty part and gets the drinks answer.
    const std::optional<Json> body = platform::parseJson(request.body());
    const std::string part = body ? partOf(*body) : "";
    std::vector<Json> pieces;
    if (part == "pizzas") {
        // The wait lets the drinks answer overtake this one when both are asked for together, so
        // dishes collected by arrival would come out in the wrong order.
        co_await QCoro::sleepFor(200ms);
        // The JSON is cut inside an array, so neither piece can be parsed until the two are
        // joined.
        pieces = {
            streamed(R"({"categories":[{"name":"Pizzas","dishes":[)"),
            streamed(R"({"name":"Margherita","prices":[{"label":"","price":"8.50"}],"marks":["V"]}]}]})")};
    } else {
        pieces = {streamed(
            R"({"categories":[{"name":"Drinks","dishes":[{"name":"Cola","prices":[{"price":"1.20"}]}]}]})")};
    }
    HttpPeer::Script answer = HttpPeer::events(pieces);
    co_return co_await answer(std::move(request));
}

TEST(MenuReadingClient, ReadsAMenuThroughTheCompatibleServer) {
    HttpPeer peer;
    // One handler serves all requests, since a queue would tie the answers to the order in which
    // the parts are asked.
    peer.otherwise(answerPart);
    platform::http::HttpClient http;
    const OpenAiCompat compat(http);
    OpenAiServer server;
    server.baseUrl = peer.url();
    server.model = QStringLiteral("chosen-model");
    // The builder's ask function over the client: the JSON flag and a model name go into the request.
    const AskFunction ask = [&compat, server](QList<ChatMessage> messages, bool json,
                                              std::optional<QString> model) {
        OpenAiCompat::StreamOptions options;
        options.json = json;
        return compat.stream(server.withUsage(QStringLiteral("builder"), model), std::move(messages), options,
                             {});
    };
    // The filler makes the menu long enough to be read in two requests, one for each heading, and
    // adds no dish.
    const std::string menu = "## Pizzas\nMargherita | | 8.50 | V\n" + std::string(2000, '.') +
                             "x\n\n## Drinks\n" + std::string(1000, '-') + "\nCola | | 1.20";
    const std::vector<MenuDish> dishes =
        runTask(MenuReader::readText(ask, menu, QStringLiteral("menu-reader")), std::chrono::seconds(20));

    ASSERT_EQ(dishes.size(), 2u);
    // The price text "8.50" becomes the number 8.5, and the mark "V" becomes the vegetarian flag.
    EXPECT_EQ(dishes[0].toJson().dump(),
              R"({"category":"Pizzas","name":"Margherita","price":8.5,"vegetarian":true})");
    EXPECT_EQ(dishes[1].toJson().dump(), R"({"category":"Drinks","name":"Cola","price":1.2})");
    ASSERT_EQ(peer.seen().size(), 2u);
    // These checks hold for both requests, so they don't depend on which one arrived first.
    for (const HttpPeer::Seen& seen : peer.seen()) {
        EXPECT_EQ(seen.target, "/v1/chat/completions");
        const Json body = seen.json();
        // The name passed to readText wins over the server's "chosen-model".
        EXPECT_EQ(body["model"], "menu-reader");
        EXPECT_EQ(body["response_format"], Json({{"type", "json_object"}}));
        EXPECT_EQ(body["stream"], true);
        ASSERT_EQ(body["messages"].size(), 2u);
        EXPECT_EQ(body["messages"][0]["role"], "system");
        EXPECT_EQ(body["messages"][1]["role"], "user");
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(body["messages"][1]["content"].get<std::string>().rfind(
                      "Here is part of a menu, as the owner gave it:\n", 0),
                  0u);
        EXPECT_EQ(seen.header("X-HL-Usage"), "builder");
    }
}

} // namespace
} // namespace harlune
