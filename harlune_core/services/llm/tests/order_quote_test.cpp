/*
 * Checks how a caller's words become a priced order, first by word test, then by pure pricing,
 * then in a full exchange with a model. The two tables feed OrderQuote::intent and
 * OrderQuote::price directly; price gets a ready JSON answer, so no server takes part. The fixture
 * tests at the end run OrderQuote::match against an HttpPeer that plays the model. A reply is
 * queued on the peer before the call that uses it, and the requests the peer has seen are
 * inspected afterwards.
 */
#include "harlune_core/services/llm/order_quote.h"

#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::testing {

using platform::testing::HttpPeer;
namespace {

struct IntentCase {
    const char* words;
    bool order;
};

class IntentCases : public ::testing::TestWithParam<IntentCase> {};

TEST_P(IntentCases, TellsOrdersFromBookings) {
    EXPECT_EQ(OrderQuote::intent(QString::fromUtf8(GetParam().words)), GetParam().order) << GetParam().words;
}

// Neither a number nor an ordering word settles it alone. "takeaway" is no order but "one
// takeaway" is, while "a table for four people" and "book one for 8pm" hold a number and still
// count as bookings. "two people, delivery please" shows that a delivery word wins even when
// people are counted.
INSTANTIATE_TEST_SUITE_P(Table, IntentCases,
                         ::testing::Values(IntentCase{"can I order two margheritas", true},
                                           IntentCase{"a table for four people", false},
                                           IntentCase{"two people, delivery please", true},
                                           IntentCase{"what time do you close", false},
                                           IntentCase{"I'd like 2 cokes", true},
                                           IntentCase{"book one for 8pm", false},
                                           IntentCase{"takeaway", false}, IntentCase{"one takeaway", true}));

// Expected in front of each quote, so the table rows leave it out. The comparison is exact: a
// change to this sentence has to be made here as well.
const QString quoteStart =
    QStringLiteral("Exact order total worked out by the app (use these numbers, do not recalculate): ");

// Builds a conversation from the customer's side alone, in the order given. An empty list gives an
// empty conversation, which is what the rows without a delivery fee use.
std::vector<ChatMessage> said(const QStringList& userLines) {
    std::vector<ChatMessage> messages;
    for (const QString& line : userLines)
        messages.emplace_back(QStringLiteral("user"), line);
    return messages;
}

struct PriceCase {
    const char* name;
    QStringList lines;
    const char* answer;
    QStringList userLines;
    const char* quote; // without the fixed start; nullptr for none
};

class PriceCases : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceCases, PricesTheMatchedLines) {
    const PriceCase& c = GetParam();
    const std::optional<QString> quote = OrderQuote::price(Json::parse(c.answer), c.lines, said(c.userLines));
    if (!c.quote) {
        // The quote is dereferenced for the message just when the check fails, which is when there
        // is a value to print.
        EXPECT_FALSE(quote.has_value()) << *quote;
        return;
    }
    // Stops the test here when there is no quote, since the next line dereferences it.
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(*quote, quoteStart + QString::fromUtf8(c.quote));
}

// The delivery rows pin down when a fee is added without the model choosing it. "N1 9GU" must
// match zone N1 and not N19, although the characters run together would begin with N19, and naming
// the postcode twice adds the fee once: 9.50 + 3.00 = 12.50. A postcode with no delivery word adds
// nothing. When the model has already picked the fee line it is not added again, so the total
// stays 3.00. The Fraction row shows the number format: 1.5 prints as 1.50, whole quantities print
// bare.
INSTANTIATE_TEST_SUITE_P(
    Table, PriceCases,
    ::testing::Values(
        PriceCase{"Simple",
                  {"Margherita pizza £9.50"},
                  R"({"is_order": true, "lines": [{"line": 1, "quantity": 2}]})",
                  {},
                  "2 × Margherita pizza (£9.50) = £19.00. TOTAL £19.00."},
        PriceCase{"Fraction",
                  {"Chips £4"},
                  R"({"is_order": true, "lines": [{"line": 1, "quantity": 1.5}]})",
                  {},
                  "1.50 × Chips (£4.00) = £6.00. TOTAL £6.00."},
        PriceCase{"SpacedPrices",
                  {"Wrap £4. 50", "Platter £ 12"},
                  R"({"is_order": true, "lines": [{"line": 1, "quantity": 1}, {"line": 2, "quantity": 1}]})",
                  {},
                  "1 × Wrap (£4.50) = £4.50; 1 × Platter (£12.00) = £12.00. TOTAL £16.50."},
        PriceCase{"Euros",
                  {"Soup €5"},
                  R"({"is_order": true, "lines": [{"line": 1, "quantity": 1}]})",
                  {},
                  "1 × Soup (€5.00) = €5.00. TOTAL €5.00."},
        PriceCase{"MixedCurrencies",
                  {"Soup €5", "Tea $2"},
                  R"({"is_order": true, "lines": [{"line": 1, "quantity": 1}, {"line": 2, "quantity": 2}]})",
                  {},
                  "1 × Soup (€5.00) = €5.00; 2 × Tea ($2.00) = $4.00. TOTAL £9.00."},
        PriceCase{"SkippedEntries",
                  {"Soup £5", "Bread"},
                  R"({"is_order": true, "lines": [{"line": 0, "quantity": 1}, {"line": 3, "quantity": 1},
                      {"line": 1, "quantity": 0}, {"line": 2, "quantity": 1}]})",
                  {},
                  nullptr},
        PriceCase{"NotAnOrder",
                  {"Soup £5"},
                  R"({"is_order": "true", "lines": [{"line": 1, "quantity": 1}]})",
                  {},
                  nullptr},
        PriceCase{"DeliveryFeeAddedOnce",
                  {"Margherita £9.50", "Delivery zone N1 £3.00", "Delivery zone N19 £5.00"},
                  R"({"is_order": true, "lines": [{"line": 1, "quantity": 1}]})",
                  {"Deliver it to N1 9GU please", "yes, N1 9GU"},
                  "1 × Margherita (£9.50) = £9.50; 1 × Delivery zone N1 (£3.00) = £3.00. TOTAL £12.50."},
        PriceCase{"NoFeeWithoutDeliveryWord",
                  {"Margherita £9.50", "Delivery zone N1 £3.00"},
                  R"({"is_order": true, "lines": [{"line": 1, "quantity": 1}]})",
                  {"I'm at N1 9GU"},
                  "1 × Margherita (£9.50) = £9.50. TOTAL £9.50."},
        PriceCase{"FeeAlreadyChosen",
                  {"Margherita £9.50", "Delivery zone N1 £3.00"},
                  R"({"is_order": true, "lines": [{"line": 2, "quantity": 1}]})",
                  {"delivery to N1 please"},
                  "1 × Delivery zone N1 (£3.00) = £3.00. TOTAL £3.00."}),
    [](const auto& row) { return std::string(row.param.name); });

// All three answers say is_order is true, so price goes on to read the lines and meets a wrong
// shape: an object for the list, a bare number for an entry, a string for a line number. These
// throw, unlike the well-formed but unusable entries of SkippedEntries, which are passed over.
TEST(OrderQuotePrice, UnreadableAnswersFail) {
    const QStringList lines = {"Soup £5"};
    EXPECT_THROW(OrderQuote::price(Json::parse(R"({"is_order": true, "lines": {}})"), lines, {}),
                 platform::UserError);
    EXPECT_THROW(OrderQuote::price(Json::parse(R"({"is_order": true, "lines": [1]})"), lines, {}),
                 platform::UserError);
    EXPECT_THROW(
        OrderQuote::price(Json::parse(R"({"is_order": true, "lines": [{"line": "1", "quantity": 1}]})"),
                          lines, {}),
        platform::UserError);
}

class OrderQuoteTest : public ::testing::Test {
protected:
    // Runs the coroutine to its end and returns its result or lets its exception out, so the tests
    // can use plain EXPECT_THROW around it.
    std::optional<QString> match(ModelTarget target, std::vector<ChatMessage> messages, QStringList lines) {
        return platform::testing::runTask(
            OrderQuote::match(client, std::move(target), std::move(messages), std::move(lines)));
    }

    // The context size is set to twice the num_ctx expected in the request below, which shows that
    // the configured value is not simply passed through.
    LocalTarget local() const {
        LocalTarget target;
        target.model = "qwen3:8b";
        target.baseUrl = peer.url();
        target.noThink = true;
        target.contextSize = 32768;
        return target;
    }

    // Declared before the client, so it is destroyed after it and the server outlives the
    // connections made to it.
    HttpPeer peer;
    platform::http::HttpClient client;
};

TEST_F(OrderQuoteTest, AsksTheLocalModelWithTheListAndTheLastSixTurns) {
    Json answer = Json::object();
    answer["message"] = Json{{"role", "assistant"},
                             {"content", R"({"is_order": true, "lines": [{"line": 2, "quantity": 2}]})"}};
    peer.then(HttpPeer::json(answer));
    std::vector<ChatMessage> messages;
    messages.emplace_back("system", "You answer the phone.");
    // Five rounds make ten messages after the system one. The last six are rounds 3 to 5, so
    // "words 1", "words 2" and the system text must be missing from the prompt checked below.
    for (int n = 1; n <= 5; ++n) {
        // The notes before "Question: " stand for text put in front of the customer's words; the
        // expected prompt keeps just what follows that marker.
        messages.emplace_back("user", QStringLiteral("notes\n\nQuestion: words %1").arg(n));
        messages.emplace_back("assistant", QStringLiteral("reply %1").arg(n));
    }
    const std::optional<QString> quote = match(local(), messages, {"Soup £5", "Pie £7.25"});
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(*quote, quoteStart + "2 × Pie (£7.25) = £14.50. TOTAL £14.50.");
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].target, "/api/chat");
    const Json body = peer.seen()[0].json();
    // Compares ordered lists, so an extra key, a missing key or a different order fails.
    EXPECT_EQ(peer.seen()[0].keys(), std::vector<std::string>({"model", "stream", "keep_alive", "think",
                                                               "options", "format", "messages"}));
    EXPECT_EQ(body["options"], Json::parse(R"({"num_ctx": 16384, "temperature": 0})"));
    EXPECT_EQ(body["format"], OrderQuote::schema());
    EXPECT_EQ(body["keep_alive"], -1);
    EXPECT_EQ(
        platform::stringOf(body["messages"][1]["content"]),
        "Price list:\n1. Soup £5\n2. Pie £7.25\n\nConversation:\nCustomer: words 3\nAssistant: reply 3\n"
        "Customer: words 4\nAssistant: reply 4\nCustomer: words 5\nAssistant: reply 5");
}

// Tells apart the outcomes that mean "no quote" from the one that is an error. A cloud target and
// an empty price list give nothing and leave the peer unasked. An HTTP 404 and a clear "not an
// order" also give nothing, but a successful reply whose content is not JSON throws.
TEST_F(OrderQuoteTest, NothingToQuoteOrAFailedAnswer) {
    EXPECT_FALSE(match(CloudTarget{}, said({"two pies"}), {"Pie £7"}).has_value());
    EXPECT_FALSE(match(local(), said({"two pies"}), {}).has_value());
    EXPECT_TRUE(peer.seen().empty());

    peer.then(HttpPeer::json(Json{{"error", "model not found"}}, 404));
    EXPECT_FALSE(match(local(), said({"two pies"}), {"Pie £7"}).has_value());

    peer.then(HttpPeer::json(Json{{"message", {{"content", "two pies please"}}}}));
    EXPECT_THROW(match(local(), said({"two pies"}), {"Pie £7"}), platform::UserError);

    peer.then(HttpPeer::json(Json{{"message", {{"content", R"({"is_order": false, "lines": []})"}}}}));
    EXPECT_FALSE(match(local(), said({"two pies"}), {"Pie £7"}).has_value());
}

TEST_F(OrderQuoteTest, AsksAnOpenAiCompatibleServerForAShortStructuredAnswer) {
    // The content opens with a think block, which must be removed before the rest parses as JSON.
    // The reply has a whole message and no deltas, matching the stream setting of false checked
    // below.
    Json answer = Json::parse(R"({"choices": [{"index": 0, "message": {"role": "assistant",
        "content": "<think>adding up</think>{\"is_order\": true, \"lines\": [{\"line\": 1, \"quantity\": 3}]}"},
        "finish_reason": "stop"}]})");
    peer.then(HttpPeer::json(answer));
    OpenAiTarget target;
    target.server.baseUrl = peer.url();
    target.server.model = "local-model";
    const std::optional<QString> quote = match(target, said({"three soups"}), {"Soup £5"});
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(*quote, quoteStart + "3 × Soup (£5.00) = £15.00. TOTAL £15.00.");
    ASSERT_EQ(peer.seen().size(), 1u);
    const Json body = peer.seen()[0].json();
    EXPECT_EQ(body["max_tokens"], 400);
    EXPECT_EQ(body["temperature"], 0);
    EXPECT_EQ(body["stream"], false);
}

} // namespace
} // namespace harlune::testing
