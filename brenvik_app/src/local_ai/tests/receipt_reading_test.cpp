/*
 * Runs on-device reading against the scripted runtime: receipt photos through readReceipt and the
 * scan API, and menu chats through the hook that folds a conversation into one prompt. Each test
 * queues its answers first, runs the task to its end, then checks what the runtime and the saver
 * recorded. A query without a queued answer gets an empty reply, so the queued texts must match
 * the queries expected.
 */
#include "brenvik_app/src/local_ai/menu_on_device.h"
#include "brenvik_app/src/local_ai/receipt_reading.h"
#include "brenvik_app/src/local_ai/tests/local_ai_fixture.h"

using namespace brenvik;
using namespace brenvik::testing;
using platform::testing::runTask;

namespace {

// Records each draft as JSON beside its photos and replies with a fixed id, which lets a test see
// that the scan hands the saver's reply back.
class FakeSaver : public ReceiptSaver {
public:
    std::vector<std::pair<Json, QStringList>> saved;
    QCoro::Task<Json> saveReceipt(ReceiptDraft draft, QStringList photos) override {
        saved.emplace_back(draft.toJson(), photos);
        co_return Json{{"id", "order-1"}};
    }
};

struct ReaderFixture : LocalAiFixture {
    LocalAi& withGemma() {
        present(gemma);
        return readyAi();
    }
    // Queues each text as a complete answer with no failure. The runtime uses up one per query, in
    // order, so two texts serve a first try and its retry.
    void answer(std::initializer_list<QString> texts) {
        for (const QString& text : texts)
            runtime->answers.push_back({{textItem(text)}, nullptr});
    }
};

} // namespace

TEST(ReceiptPrompt, TwentyThreeLinesAndTheRetryLine) {
    const QStringList lines = receiptPrompt().split('\n');
    // An assertion, not an expectation: the indexed reads below need all 23 lines to be there.
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[5], "{");
    EXPECT_EQ(
        lines[6],
        R"(  "platform": "who the order came from as printed, e.g. Just Eat, Deliveroo, Uber Eats, phone, or null",)");
    EXPECT_EQ(
        lines[16],
        R"(    {"name": "item name with its options as printed", "qty": 1, "price": "the price printed on that line, e.g. £12.50"})");
    EXPECT_EQ(lines[21], R"(  "total": "the order total as printed, e.g. £27.80")");
    EXPECT_EQ(lines[22], "}");
    EXPECT_EQ(receiptRetryPrompt(),
              receiptPrompt() + "\n\nReply with the JSON object only, starting with { and ending with }.");
}

TEST_F(ReaderFixture, ReadReceiptAsksOnceMoreWhenTheAnswerHoldsNoObject) {
    LocalAi& local = withGemma();
    // The fence and the trailing comma are repaired, so this answer counts as read and costs one
    // query.
    answer({"```json\n{\"name\": \"Sam\", \"items\": [],}\n```"});
    EXPECT_EQ(runTask(local.readReceipt({"p1", "p2"}))["name"], "Sam");
    EXPECT_EQ(runtime->queries.size(), 1u);
    // The second value is the number of images sent with the prompt.
    EXPECT_EQ(runtime->queries[0], std::make_pair(receiptPrompt(), size_t(2)));
    EXPECT_EQ(runtime->chatOptions[0].tokenBudget, 1536);
    EXPECT_EQ(runtime->chatOptions[0].systemInstruction, std::nullopt);

    answer({"Sorry, I can't see a receipt.", "{\"name\": \"Lee\"}"});
    EXPECT_EQ(runTask(local.readReceipt({"p1"}))["name"], "Lee");
    EXPECT_EQ(runtime->queries.back().first, receiptRetryPrompt());

    answer({"no", "still no"});
    EXPECT_EQ(failureOf([&] { runTask(local.readReceipt({"p1"})); }),
              "The AI on this device found no order in the photos.");
    // One query, then two, then two: after a second answer without an object there is no third
    // try.
    EXPECT_EQ(runtime->queries.size(), 5u);
}

TEST_F(ReaderFixture, ReadReceiptRefusesBadPhotoCountsBeforeLoading) {
    LocalAi& local = withGemma();
    EXPECT_EQ(failureOf([&] { runTask(local.readReceipt({})); }), "No photos");
    EXPECT_EQ(failureOf([&] { runTask(local.readReceipt(std::vector<QByteArray>(7, "p"))); }),
              "At most 6 photos of one receipt.");
    // Both refusals come before any model is created, so a request that can't run doesn't cost a
    // load.
    EXPECT_TRUE(runtime->calls.filter("createModel").isEmpty());
    // Runtime failures pass through once, without a retry.
    runtime->answers.push_back({{}, std::make_exception_ptr(platform::UserError("runtime fell over"))});
    EXPECT_EQ(failureOf([&] { runTask(local.readReceipt({"p"})); }), "runtime fell over");
    EXPECT_EQ(runtime->queries.size(), 1u);
}

TEST_F(ReaderFixture, ScanDecodesReadsAndSavesTheDraft) {
    LocalAi& local = withGemma();
    auto saver = std::make_shared<FakeSaver>();
    RpcReceiptScanApi api(saver, &local);
    answer({R"({"name": "Sam", "items": [{"name": "Tea", "price": "£2"}], "total": "£2"})"});
    const QStringList photos = {QByteArray("first").toBase64(), QByteArray("second!").toBase64()};
    EXPECT_EQ(runTask(api.scan(photos)), (Json{{"id", "order-1"}}));
    ASSERT_EQ(saver->saved.size(), 1u);
    EXPECT_EQ(saver->saved[0].first["name"], "Sam");
    EXPECT_EQ(saver->saved[0].first["items"][0]["price_pence"], 200);
    EXPECT_EQ(saver->saved[0].first["total_pence"], 200);
    // The saver gets the base64 texts just as they were passed in, not the decoded bytes.
    EXPECT_EQ(saver->saved[0].second, photos);
    EXPECT_EQ(runtime->queries[0].second, 2u);

    // Each text breaks base64 in its own way: missing padding, a star, a line break, a surplus
    // equals sign, a non-ASCII letter. The photo before it is valid, so one bad photo is enough to
    // refuse the whole scan before anything is read or saved.
    for (const QString bad :
         {"bm90IGJhc2U2NA", "bm90*YmFzZTY0", "Zm9v\nYmFy", "Zm9vYmFy=", "Zm9v\u00e9mFy"}) {
        EXPECT_THROW(runTask(api.scan({photos[0], bad})), PhotoDecodingError) << bad;
    }
    EXPECT_EQ(saver->saved.size(), 1u);
    EXPECT_EQ(runtime->queries.size(), 1u); // nothing was read either
}

TEST(DevicePrompt, ConversationsFoldIntoOnePrompt) {
    using harlune::ChatMessage;
    const QString a = QByteArray("img-a").toBase64(), b = QByteArray("img-b").toBase64();
    const DevicePrompt single =
        devicePromptOf({ChatMessage("system", "Be brief."), ChatMessage("user", "Read the menu.", {a, b})});
    EXPECT_EQ(single.system, "Be brief.");
    // A lone user message goes in without the "User:" label that several turns get.
    EXPECT_EQ(single.prompt, "Read the menu.");
    EXPECT_EQ(single.images, std::vector<QByteArray>({"img-a", "img-b"}));

    const DevicePrompt turns = devicePromptOf(
        {ChatMessage("system", "One."), ChatMessage("user", "Menu?", {a}), ChatMessage("assistant", "[]"),
         ChatMessage("system", "Two."), ChatMessage("user", "Again.", {b})});
    // System messages are collected from anywhere in the conversation and joined by a line break,
    // so "Two." doesn't appear among the turns. Images are gathered in message order.
    EXPECT_EQ(turns.system, "One.\nTwo.");
    EXPECT_EQ(turns.prompt, "User: Menu?\n\nYou answered: []\n\nUser: Again.");
    EXPECT_EQ(turns.images, std::vector<QByteArray>({"img-a", "img-b"}));
    // Without a system message the value is absent, not an empty text.
    EXPECT_EQ(devicePromptOf({ChatMessage("user", "hi")}).system, std::nullopt);
}

TEST_F(ReaderFixture, MenuHookOnlyWhenPreferredAndPicturesCanBeRead) {
    present(qwen);
    LocalAi& local = readyAi();
    runTask(local.setPreferOnDevice(true));
    EXPECT_FALSE(runTask(menuOnDevice(&local)).has_value()); // text-only model
    present(gemma);                                          // found by the hook's own refresh
    runTask(local.setPreferOnDevice(false));
    EXPECT_FALSE(runTask(menuOnDevice(&local)).has_value()); // switched off
    runTask(local.setPreferOnDevice(true));
    // The hook needs both the preference and a model that reads pictures; the two checks above
    // each lack one of them.
    const auto chat = runTask(menuOnDevice(&local));
    ASSERT_TRUE(chat.has_value());
    answer({"  [{\"name\": \"Soup\"}]\n"});
    const QString reply = runTask(
        (*chat)({harlune::ChatMessage("system", "Menu reader."), harlune::ChatMessage("user", "Read.")}, true,
                "device"));
    // The spaces and the line break around the answer are trimmed.
    EXPECT_EQ(reply, "[{\"name\": \"Soup\"}]");
    EXPECT_EQ(runtime->chatOptions.back().tokenBudget, 4096);
    EXPECT_EQ(runtime->chatOptions.back().systemInstruction, "Menu reader.");
}
