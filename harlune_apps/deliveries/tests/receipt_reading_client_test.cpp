#include "harlune_apps/deliveries/receipt_reader.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::testing::receipt_reading_client_test {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

Json delta(const std::string& content) {
    return Json{{"choices", Json::array({Json{{"index", 0}, {"delta", Json{{"content", content}}}}})}};
}

// One read of two photos through the real OpenAI-compatible client against a loopback chat server that
// streams its answer in pieces.
TEST(ReceiptReadingClient, ReadsTwoPhotosThroughTheCompatibleServer) {
    HttpPeer peer;
    peer.then(HttpPeer::events({
        delta("Here is the receipt:\n```json\n{\"platform\": \"Deliveroo\", \"ref\": \"#  77\", "),
        delta("\"items\": [{\"name\": \"2 x Chips\", \"price\": \"£5.00\"}], "),
        delta("\"total\": \"£5.00\", \"name\": \"Kim\", \"type\": \"Collection\"}\n```"),
    }));
    platform::http::HttpClient http;
    const OpenAiCompat compat(http);
    OpenAiServer server;
    server.baseUrl = peer.url();
    server.model = QStringLiteral("chosen-model");
    const AskFunction ask = [&compat, server](QList<ChatMessage> messages, bool json,
                                              std::optional<QString> model) {
        OpenAiCompat::StreamOptions options;
        options.json = json;
        return compat.stream(server.withUsage(QStringLiteral("builder"), model), std::move(messages), options,
                             {});
    };
    const QString top = QString::fromLatin1(QByteArray("\xFF\xD8\xFF\xE0 top of the receipt").toBase64());
    const QString bottom = QString::fromLatin1(QByteArray("\xFF\xD8\xFF\xE1 bottom").toBase64());
    const ReceiptMenu menu = {{8, QStringLiteral("Chips")}};

    const ReceiptDraft draft = runTask(
        readReceiptPhotos({top, bottom}, ask, menu, QStringLiteral("llava:13b")), std::chrono::seconds(20));

    ASSERT_EQ(peer.seen().size(), 1u);
    const HttpPeer::Seen& seen = peer.seen()[0];
    EXPECT_EQ(seen.target, "/v1/chat/completions");
    const Json body = seen.json();
    EXPECT_EQ(body["model"], "llava:13b");
    EXPECT_EQ(body["response_format"], Json({{"type", "json_object"}}));
    ASSERT_EQ(body["messages"].size(), 2u);
    EXPECT_EQ(
        body["messages"][0],
        Json({{"role", "system"},
              {"content", "You copy text out of pictures exactly. You answer with one JSON object only: no "
                          "explanations, no markdown."}}));
    const Json& user = body["messages"][1];
    EXPECT_EQ(user["role"], "user");
    ASSERT_EQ(user["content"].size(), 3u);
    EXPECT_EQ(user["content"][0],
              Json({{"type", "text"}, {"text", platform::toStdString(receiptPrompt(2))}}));
    EXPECT_EQ(user["content"][1]["image_url"]["url"], "data:image/jpeg;base64," + top.toStdString());
    EXPECT_EQ(user["content"][2]["image_url"]["url"], "data:image/jpeg;base64," + bottom.toStdString());

    EXPECT_EQ(draft.platform, QStringLiteral("Deliveroo"));
    EXPECT_EQ(draft.ref, QStringLiteral("77"));
    ASSERT_EQ(draft.items.size(), 1u);
    EXPECT_EQ(draft.items[0],
              (ReceiptLine{.name = QStringLiteral("Chips"), .qty = 2, .pricePence = 250, .menuId = 8}));
    EXPECT_EQ(draft.totalPence, 500);
    EXPECT_TRUE(draft.problems.isEmpty()) << draft.problems.join(u'|').toStdString();
}

} // namespace
} // namespace harlune::testing::receipt_reading_client_test
