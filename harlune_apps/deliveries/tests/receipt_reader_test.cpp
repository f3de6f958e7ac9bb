#include "harlune_apps/deliveries/receipt_reader.h"

#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace harlune::testing::receipt_reader_test {
namespace {

using platform::testing::runTask;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const ReceiptMenu kMenu = {
    {7, QStringLiteral("Margherita")}, {8, QStringLiteral("Chips")}, {9, QStringLiteral("Cola")}};

QString answerFile(const QString& name) {
    QFile file(platform::testing::sourcePath(QStringLiteral(RECEIPT_ANSWERS_DIR)) + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The draft read from an answer given as JSON text, without the menu.
ReceiptDraft draftOf(const char* answer) {
    return parseReceiptAnswer(q(answer), {});
}

TEST(ReceiptPence, PricesAsPrintedBecomeWholePence) {
    struct Case {
        Json value;
        std::optional<qint64> pence;
    };
    const std::vector<Case> cases = {
        {Json("£12.50"), 1250},
        {Json("1.234,56"), 123456},
        {Json("1,234"), 123400},
        {Json("12,5"), 1250},
        {Json("(2.00)"), -200},
        {Json("-£2.00"), -200},
        {Json("−£3.50"), -350},
        {Json("FREE"), 0},
        {Json(" n/a "), 0},
        {Json("1.2.3"), std::nullopt},
        {Json("50p"), 50},
        {Json("- 75 p"), -75},
        {Json("£1,234.56"), 123456},
        {Json("€ 7,5"), 750},
        {Json("12.505"), 1251},
        {Json("0.005"), 1},
        {Json("12.504"), 1250},
        {Json(".5"), 50},
        {Json("12."), 1200},
        {Json("£"), std::nullopt},
        {Json("."), std::nullopt},
        {Json("-"), std::nullopt},
        {Json("see above"), std::nullopt},
        {Json("null"), std::nullopt},
        {Json(""), std::nullopt},
        {Json(12.5), 1250},
        {Json(12), 1200},
        {Json(-3), -300},
        {Json(12.345), 1235},
        {Json(2.675), 268},
        {Json(0.1 + 0.2), 30},
        {Json(1e308), std::nullopt},
        {Json(-1e308), std::nullopt},
        {Json(std::nan("")), std::nullopt},
        {Json(std::numeric_limits<double>::infinity()), std::nullopt},
        {Json(std::numeric_limits<qint64>::max()), std::nullopt},
        {Json(std::numeric_limits<quint64>::max()), std::nullopt},
        {Json(1234567.89), 123456789},
        {Json("9999999999999.99"), 999'999'999'999'999},
        {Json("99999999999999"), std::nullopt},
        {Json(std::string(400, '9')), std::nullopt},
        {Json("£" + std::string(400, '9') + ".00"), std::nullopt},
        {Json(std::string(400, '9') + "p"), std::nullopt},
        {Json(std::string(400, '0') + "12.50"), 1250},
        {Json(), std::nullopt},
        {Json(true), std::nullopt},
        {Json::array({"£1.00"}), std::nullopt},
        {Json::object({{"price", "£1.00"}}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiptPence(c.value), c.pence) << c.value.dump();
}

TEST(ReceiptAnswerText, ClosingBraceSkipsBracesInStrings) {
    struct Case {
        const char* text;
        qsizetype start;
        qsizetype end;
    };
    const std::vector<Case> cases = {
        {"{}", 0, 1},
        {R"({"a": "}"})", 0, 9},
        {R"({"a": "\"}"})", 0, 11},
        {R"(x{"a": {"b": 1}} tail)", 1, 15},
        {R"({"a": {"b": 1}})", 6, 13},
        {"{{}", 0, -1},
        {R"({"a": "})", 0, -1},
        {"{}", 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closingBrace(q(c.text), c.start), c.end) << c.text;
}

TEST(ReceiptAnswerText, TheFirstObjectIsFoundInWhatTheModelSaid) {
    struct Case {
        const char* text;
        std::optional<Json> object;
    };
    const std::vector<Case> cases = {
        {"```json\n{\"a\": 1}\n```", Json{{"a", 1}}},
        {"```\n{\"a\": 2}```", Json{{"a", 2}}},
        {"{\"outside\": 1} ```JSON {\"inside\": 1} ```", Json{{"inside", 1}}},
        {"```python\nprint(1)\n``` then {\"a\": 3}", Json{{"a", 3}}},
        {"Here it is: {\"a\": [1, 2,], }", Json{{"a", {1, 2}}}},
        {"{“a”: “b”}", Json{{"a", "b"}}},
        {"{broken} {\"a\": 4}", Json{{"a", 4}}},
        {"[{\"a\": 5}]", Json{{"a", 5}}},
        {"{\"a\": {\"b\": 6}", std::nullopt},
        {"no object", std::nullopt},
        {"{\"a\": 1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonObjectIn(q(c.text)), c.object) << c.text;
}

TEST(ReceiptPrompt, NamesThePhotosAndAsksForTheTemplate) {
    const QString rest = q(
        " from a delivery platform (Deliveroo, Just Eat, Uber Eats, Foodhub…) or a phone order.\n"
        "Answer with ONE JSON object and nothing else: no explanation, no markdown. Copy text exactly as "
        "printed. Do "
        "not calculate, do not guess. Use null when something is not printed.\n"
        R"({"platform": "who the order came from as printed, e.g. Just Eat, Deliveroo, Uber Eats, phone, or null",
 "ref": "the order number / reference as printed, or null",
 "name": "customer name, or null",
 "phone": "customer phone exactly as printed (with any access code), or null",
 "type": "Delivery or Collection",
 "address": "delivery address lines joined with commas (without the postcode), or null",
 "postcode": "postcode as printed, or null",
 "notes": "customer or delivery notes / allergy notes as printed, or null",
 "due": "the time the order is due / requested as printed, or null",
 "items": [{"name": "item name with its options as printed", "qty": 1, "price": "the price printed on that line, e.g. £12.50"}],
 "delivery_fee": "delivery fee as printed, or null",
 "service_fee": "service / bag / small order fees added together as printed, or null",
 "discount": "discounts / promotions as printed, or null",
 "total": "the order total as printed, e.g. £27.80"})");
    EXPECT_EQ(receiptPrompt(1), q("You are reading a photo of a food order receipt") + rest);
    EXPECT_EQ(receiptPrompt(0), q("You are reading a photo of a food order receipt") + rest);
    EXPECT_EQ(receiptPrompt(2),
              q("You are reading 2 photos of ONE food order receipt (the top, middle and bottom of "
                "the same receipt; a line that appears in two photos is the same line: count it "
                "once)") +
                  rest);
    // The template itself is the JSON object the model is to fill in.
    const std::optional<Json> shape = jsonObjectIn(receiptPrompt(1));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->size(), 14u);
    EXPECT_EQ((*shape)["items"][0]["qty"], 1);
}

TEST(ReceiptAnswer, LinesSplitTheirPrintedPriceOverTheirQuantity) {
    const ReceiptDraft draft = draftOf(R"({"items": [
        {"item": "3 x Cola", "price": "£4.50"},
        {"name": "Chips", "qty": 2, "price": "£5.01"},
        {"name": "Dip", "quantity": "2", "line_price": "£1.00"},
        {"name": "4x Tea", "qty": 2, "price": "£3.00"},
        {"name": "Refund", "price": "-£2.01", "qty": 2},
        {"price": "£1.00"},
        "Napkins"
    ], "name": "Ann", "type": "Collection"})");
    ASSERT_EQ(draft.items.size(), 5u);
    EXPECT_EQ(draft.items[0], (ReceiptLine{.name = q("Cola"), .qty = 3, .pricePence = 150}));
    EXPECT_EQ(draft.items[1], (ReceiptLine{.name = q("Chips"), .qty = 2, .pricePence = 251}));
    EXPECT_EQ(draft.items[2], (ReceiptLine{.name = q("Dip"), .qty = 2, .pricePence = 50}));
    // A quantity in the name counts only when the line's own is 1.
    EXPECT_EQ(draft.items[3], (ReceiptLine{.name = q("Tea"), .qty = 2, .pricePence = 150}));
    EXPECT_EQ(draft.items[4], (ReceiptLine{.name = q("Refund"), .qty = 2, .pricePence = -101}));
    EXPECT_TRUE(draft.problems.contains(q("“Chips”: £5.01 doesn’t split evenly over 2; check the price.")));
    EXPECT_TRUE(draft.problems.contains(q("“Refund”: -£2.01 doesn’t split evenly over 2; check the price.")));
}

TEST(ReceiptAnswer, AnUnreadPriceIsSaidAndSkipsTheSum) {
    const ReceiptDraft draft = draftOf(
        R"({"items": [{"name": "Pizza", "price": "£9.00"}, {"name": "Dip", "price": "see above"}], "total": "£50.00"})");
    ASSERT_EQ(draft.items.size(), 2u);
    EXPECT_EQ(draft.items[1].pricePence, std::nullopt);
    EXPECT_TRUE(draft.problems.contains(q("Couldn’t read the price of “Dip”.")));
    EXPECT_TRUE(draft.problems.filter(q("The lines add up")).isEmpty());
}

TEST(ReceiptAnswer, TheSumOfPrintedPricesAllowsOnePenny) {
    struct Case {
        const char* total;
        QStringList sums;
    };
    const std::vector<Case> cases = {
        {"£16.50", {}},
        {"£16.49", {}},
        {"£16.60",
         {q("The lines add up to £15.00 (delivery £2.49, discount -£1.00: £16.49) but the total says "
            "£16.60.")}},
    };
    for (const Case& c : cases) {
        const std::string answer =
            std::string(R"({"items": [{"name": "A", "price": "£10.00"}, {"name": "B", "price": "£5.00"}],
            "delivery_fee": "£2.49", "discount": "-£1.00", "total": ")") +
            c.total + "\"}";
        const ReceiptDraft draft = draftOf(answer.c_str());
        EXPECT_EQ(draft.problems.filter(q("The lines add up")), c.sums) << c.total;
        EXPECT_EQ(draft.discountPence, 100);
    }
    const ReceiptDraft fees = draftOf(
        R"({"items": [{"name": "A", "price": "£10.00"}], "service_fee": "£1.00", "delivery_fee": "FREE", "total": "£12.00"})");
    EXPECT_EQ(fees.problems.filter(q("The lines add up")),
              QStringList({q("The lines add up to £10.00 (fees £1.00: £11.00) but the total says £12.00.")}));
}

TEST(ReceiptAnswer, ThePhoneAccessCodeGoesIntoTheNotes) {
    const ReceiptDraft draft = draftOf(R"({"phone": "07700 900123 code 4821", "notes": "Leave at door"})");
    EXPECT_EQ(draft.phone, q("07700900123"));
    EXPECT_EQ(draft.notes, q("Leave at door\nPhone code: 4821"));
    EXPECT_EQ(draftOf(R"({"phone": "pin: 77"})").notes, q("Phone code: 77"));
}

TEST(ReceiptAnswer, DueTimesAreReadOrSaidToBeUnread) {
    struct Case {
        const char* due;
        std::optional<QString> time;
        bool problem;
    };
    const std::vector<Case> cases = {
        {"ASAP", std::nullopt, false},
        {"Deliver now", std::nullopt, false},
        {"teatime", std::nullopt, true},
        {"6.30pm", q("18:30"), false},
    };
    for (const Case& c : cases) {
        const std::string answer = std::string(R"({"due": ")") + c.due + "\"}";
        const ReceiptDraft draft = draftOf(answer.c_str());
        EXPECT_EQ(draft.due, c.time) << c.due;
        const QString message = q("The due time “") + q(c.due) + q("” couldn’t be read.");
        EXPECT_EQ(draft.problems.contains(message), c.problem) << c.due;
    }
}

TEST(ReceiptAnswer, TheTypeFollowsTheWordsOrTheAddress) {
    struct Case {
        const char* answer;
        const char* type;
    };
    const std::vector<Case> cases = {
        {R"({"type": null, "address": "1 High St"})", "Delivery"},
        {R"({"type": null, "postcode": "SW1A 1AA"})", "Delivery"},
        {R"({"type": null})", "Collection"},
        {R"({"type": "Takeaway", "address": "1 High St"})", "Collection"},
        {R"({"type": "DELIVERY"})", "Delivery"},
        {R"({"type": "Dine in"})", "Collection"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draftOf(c.answer).type, q(c.type)) << c.answer;
}

TEST(ReceiptAnswer, RefAndNameTakeTheirAlternatives) {
    EXPECT_EQ(draftOf(R"({"ref": "#  12345"})").ref, q("12345"));
    EXPECT_EQ(draftOf(R"({"order_number": 889})").ref, q("889"));
    EXPECT_EQ(draftOf(R"({"ref": null, "order_number": "A-1"})").ref, q("A-1"));
    EXPECT_EQ(draftOf(R"({"ref": "R1", "order_number": "A-1"})").ref, q("R1"));
    EXPECT_EQ(draftOf(R"({"customer": "Priya"})").name, q("Priya"));
    EXPECT_EQ(draftOf(R"J({"platform": "UBER EATS (delivery)"})J").platform, q("Uber Eats"));
    EXPECT_EQ(draftOf(R"({})").platform, q("Other"));
}

TEST(ReceiptAnswer, AnAnswerWithoutAnObjectIsADraftThatSaysSo) {
    for (const char* answer : {"I can’t read this.", "", "[1, 2]", "\"text\"", "{\"a\": 1"}) {
        const ReceiptDraft draft = draftOf(answer);
        ReceiptDraft expected;
        expected.problems = {q("The receipt couldn’t be read. Try clearer photos, or type the order in.")};
        EXPECT_EQ(draft, expected) << answer;
    }
}

// Model answers of many shapes, each kept beside the draft it must give with the menu above.
TEST(ReceiptAnswer, TheCorpusOfAnswersGivesTheirDrafts) {
    const std::vector<const char*> names = {
        "fenced_json",     "sentence_before",          "curly_quotes",
        "trailing_commas", "two_objects_first_broken", "brace_in_string",
        "plain_prose",     "unclosed_object",          "list_at_top",
        "number_at_top",   "many_open_braces",         "nested_braces",
        "deep_nesting",
    };
    for (const char* name : names) {
        const QString answer = answerFile(q(name) + q(".txt"));
        const std::optional<Json> expected = platform::parseJson(answerFile(q(name) + q(".draft.json")));
        ASSERT_TRUE(expected) << name;
        QElapsedTimer timer;
        timer.start();
        const Json draft = parseReceiptAnswer(answer, kMenu).toJson();
        EXPECT_EQ(draft, *expected) << name << "\n" << draft.dump(2);
        // Bounded work: far below what a quadratic search of these answers takes.
        EXPECT_LT(timer.elapsed(), 3000) << name;
    }
}

TEST(ReceiptAnswer, ATenMegabyteAnswerIsReadInLinearTime) {
    const QString object = answerFile(q("ten_megabytes.txt"));
    const std::optional<Json> expected = platform::parseJson(answerFile(q("ten_megabytes.draft.json")));
    ASSERT_TRUE(expected);
    const QString ramble = q("The receipt is long, so here is every word I could see on it, line by line. ");
    QString answer;
    answer.reserve(10'500'000);
    while (answer.size() < 10'000'000)
        answer += ramble;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(parseReceiptAnswer(answer + object + answer, kMenu).toJson(), *expected);
    // Ten megabytes of small broken objects before it: each is tried and passed over.
    QString broken;
    broken.reserve(10'500'000);
    while (broken.size() < 10'000'000)
        broken += q("{\"items\": [1, 2, oops]} ");
    EXPECT_EQ(parseReceiptAnswer(broken + object, kMenu).toJson(), *expected);
    // A quadratic search of these answers takes hours; a linear one seconds, even under the sanitizers.
    EXPECT_LT(timer.elapsed(), 60000);
}

// The completion function of the engine as the reader calls it.
struct AskedWith {
    QList<ChatMessage> messages;
    bool json = false;
    std::optional<QString> model;
};

QCoro::Task<QString> answerWith(std::shared_ptr<AskedWith> seen, QList<ChatMessage> messages, bool json,
                                std::optional<QString> model, QString answer) {
    seen->messages = std::move(messages);
    seen->json = json;
    seen->model = std::move(model);
    co_return answer;
}

TEST(ReceiptReading, AsksOnceWithTheTwoMessagesAndReadsTheAnswer) {
    struct Case {
        const char* vision;
        const char* asked;
    };
    for (const Case& c :
         std::vector<Case>{{"server", "server:read"}, {"cloud", "cloud"}, {"llava:13b", "llava:13b"}}) {
        auto seen = std::make_shared<AskedWith>();
        int calls = 0;
        const AskFunction ask = [seen, &calls](QList<ChatMessage> messages, bool json,
                                               std::optional<QString> model) {
            ++calls;
            return answerWith(
                seen, std::move(messages), json, std::move(model),
                q(R"({"platform": "Deliveroo", "items": [{"name": "Chips", "price": "£2.50"}]})"));
        };
        const ReceiptDraft draft =
            runTask(readReceiptPhotos({q("AAAA"), q("BBBB")}, ask, kMenu, q(c.vision)));
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(seen->json);
        EXPECT_EQ(seen->model, q(c.asked));
        ASSERT_EQ(seen->messages.size(), 2);
        EXPECT_EQ(seen->messages[0],
                  ChatMessage(q("system"),
                              q("You copy text out of pictures exactly. You answer with one JSON object "
                                "only: no explanations, no markdown.")));
        EXPECT_EQ(seen->messages[1], ChatMessage(q("user"), receiptPrompt(2), {q("AAAA"), q("BBBB")}));
        EXPECT_EQ(draft.platform, q("Deliveroo"));
        ASSERT_EQ(draft.items.size(), 1u);
        EXPECT_EQ(draft.items[0].menuId, 8);
    }
}

QCoro::Task<QString> failWith(QString message) {
    throw std::runtime_error(message.toStdString());
    co_return QString();
}

TEST(ReceiptReading, AFailureOfTheModelPassesUpUnchanged) {
    const AskFunction ask = [](QList<ChatMessage>, bool, std::optional<QString>) {
        return failWith(q("The model took too long."));
    };
    try {
        runTask(readReceiptPhotos({q("AAAA")}, ask, kMenu, q("cloud")));
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The model took too long.");
    }
}

} // namespace
} // namespace harlune::testing::receipt_reader_test
