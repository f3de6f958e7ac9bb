/*
 * Checks how marketing texts are asked of a language model and how its answers are read, cleaned
 * and refused. A fixed pizzeria brief goes through MarketingWriter with scripted model functions,
 * with answers parsed directly, and with a real HTTP client talking to a scripted peer. Expected
 * prompts and refusal sentences are spelled out in full, so a change of wording has to be made
 * here as well. At the end, random answers are parsed and then read again by a separate reader of
 * money amounts, which must find no price in the kept text that the brief doesn't have.
 */
#include "harlune_apps/site_services/marketing/business_brief.h"
#include "harlune_apps/site_services/marketing/clip_text.h"
#include "harlune_apps/site_services/marketing/marketing_ai_error.h"
#include "harlune_apps/site_services/marketing/marketing_writer.h"

#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/usage_tag.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace harlune::testing::marketing_writer_test {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// A pizzeria whose prices are 12.50, 15 (large), 4.50, 5.50 and a deal at 20.
BusinessBrief pizzeria() {
    // Three other places repeat these values and must change with them: kPizzeriaText, the price
    // list in onlyBriefPrices and the one in AnswerMaker::amount.
    BusinessBrief::Parts parts;
    parts.name = "Luigi's";
    parts.cuisine = "pizza";
    parts.about = "Family pizzeria since 1998.";
    parts.hours = {QString::fromUtf8("Mon–Fri 12:00–22:00")};
    parts.bestSellers = {"Margherita"};
    parts.menu = {{.name = "Margherita",
                   .category = "Pizzas",
                   .pricePence = 1250,
                   .largePricePence = 1500,
                   .vegetarian = true},
                  {.name = "Garlic bread", .pricePence = 450},
                  {.name = "Tiramisu", .category = "Desserts", .pricePence = 550}};
    parts.deals = {{.name = "Two pizzas", .description = "Any two pizzas.", .pricePence = 2000}};
    return BusinessBrief(std::move(parts));
}

// The full text of the brief above, which is expected to open the user message. It shows amounts
// in pounds although the parts are in pence: 1250 is written as £12.50 and 1500 as £15.
const QString kPizzeriaText = QString::fromUtf8("Business: Luigi's (pizza).\n"
                                                "About: Family pizzeria since 1998.\n"
                                                "Opening hours: Mon–Fri 12:00–22:00.\n"
                                                "Best sellers lately: Margherita.\n"
                                                "Menu (name · price in £):\n"
                                                "- Margherita [Pizzas] · £12.50 (large £15) · vegetarian\n"
                                                "- Garlic bread · £4.50\n"
                                                "- Tiramisu [Desserts] · £5.50\n"
                                                "Deals now:\n"
                                                "- Two pizzas · £20: Any two pizzas.");

const QString kUnknownKind = "Choose a message, an Instagram or Facebook post, or offer ideas.";
const QString kAllowance = "Your AI allowance is used up for now. It starts again with your next billing "
                           "month, or add more in Plan & "
                           "billing.";
const QString kJustNow = QString::fromUtf8("The AI couldn’t do that just now. Please try again in a minute.");
const QString kNoSense = QString::fromUtf8("The AI’s answer didn’t make sense. Please try again.");
// The sentence for an answer that could be read but left nothing to use. kNoSense is for one that
// could not be read at all.
const QString kDidNotHold = QString::fromUtf8(
    "The AI’s answer didn’t hold up (it had prices that aren’t on your menu). Please try again.");

// What a scripted model function was asked.
struct Asked {
    QList<ChatMessage> messages;
    QString usage;
    bool json = false;
    int calls = 0;
};

// Takes the answer by value, so the coroutine frame owns its copy and does not depend on the
// caller's.
QCoro::Task<QString> answerWith(QString answer) {
    co_return answer;
}

QCoro::Task<QString> failWith(std::exception_ptr error) {
    std::rethrow_exception(error);
    // Not reached, but it makes this function a coroutine. The exception then ends up in the task
    // and comes out where the task is awaited, as it would from a real model call; without this
    // line it would be thrown at the call itself.
    co_return QString();
}

AppAsk answering(Asked& asked, QString answer) {
    // The record is captured by reference and must outlive the returned function; the answer is
    // copied. A second call would overwrite the messages but raise the count, which is why the
    // tests look at calls too.
    return [&asked, answer](QList<ChatMessage> messages, QString usage, bool json) {
        asked.messages = std::move(messages);
        asked.usage = std::move(usage);
        asked.json = json;
        ++asked.calls;
        return answerWith(answer);
    };
}

AppAsk failing(std::exception_ptr error) {
    return [error](QList<ChatMessage>, QString, bool) { return failWith(error); };
}

// The sentence of a refused write, or "(no refusal)". Errors of any other type fail the test.
QString refusal(QCoro::Task<Json> task) {
    try {
        runTask(std::move(task));
    } catch (const MarketingAiError& error) {
        return error.message();
    }
    return "(no refusal)";
}

// The same check for the parsing step alone, which runs at once and needs no model function. The
// parsed result is dropped, since callers want just the sentence.
QString parseRefusal(const QString& answer, const QString& kind, const BusinessBrief& brief) {
    try {
        MarketingWriter::parse(answer, kind, brief);
    } catch (const MarketingAiError& error) {
        return error.message();
    }
    return "(no refusal)";
}

std::string dump(const Json& value) {
    return platform::dumpJson(value);
}

TEST(MarketingWriterPrompt, EveryKindAsksForItsJsonWithTheRules) {
    const QString opening = "You write marketing for a small food business, in English. ";
    const QString rules = QString::fromUtf8(
        "\nRules: be honest. Mention only dishes and deals that are on the menu given. Any price you write "
        "must be "
        "exactly a price from the menu or deals given (never invent a price, a discount amount or a saving). "
        "Don't invent opening hours, awards, reviews, ingredients or events, and don't say how a dish is "
        "made or "
        "where it comes from unless \"About\" says so. Call a dish a best seller only if it is in \"Best "
        "sellers "
        "lately\". No false urgency (\"only today!\") unless the owner asked for it. No links or phone "
        "numbers "
        "(the app adds the link).");
    // "about" is the owner's wish as typed and "wish" is what must follow the brief in the user
    // message. The wish is trimmed, and one made of blanks alone adds nothing, just like an empty
    // one.
    const struct {
        const char* kind;
        const char* about;
        const char* task;
        const char* wish;
    } cases[] = {
        {"instagram", "  Spring menu launch \n",
         "Write one Instagram post for the business: warm, short (under 600 characters), with up to 5 "
         "hashtags at "
         "the end, an emoji or two at most. Answer with JSON only: {\"text\": \"the post\"}.",
         "\n\nThe owner asks for: Spring menu launch"},
        {"facebook", "",
         "Write one Facebook post for the business: warm, short (under 600 characters), with no more than 2 "
         "hashtags, an emoji or two at most. Answer with JSON only: {\"text\": \"the post\"}.",
         ""},
        {"ideas", " \t ",
         "Suggest 3 ideas for this week's offer that the business could run (it pays for any discount "
         "itself, so "
         "keep them sensible). Say any discount as a percentage (e.g. 10% off) or as a deal (e.g. a free "
         "dessert "
         "with two pizzas), never as a new price or a total. Base them on the menu, best sellers and opening "
         "hours. Each idea: a short title that names exactly the offer the details describe, and one or two "
         "sentences on what it is and why it could work. Answer with JSON only: {\"ideas\": [{\"title\": "
         "\"…\", "
         "\"details\": \"…\"}]}.",
         ""},
        {"message", "a rainy-day treat",
         "Write one short message to the business's customers (sent as a phone notification and an email): a "
         "title under 60 characters and a body under 300 characters. Friendly, plain, one clear reason to "
         "order "
         "or visit. Answer with JSON only: {\"title\": \"…\", \"body\": \"…\"}.",
         "\n\nThe owner asks for: a rainy-day treat"},
    };
    // One answer with the fields of every kind, so the same text passes for all four and each
    // write ends without a refusal.
    const QString fits =
        R"({"text": "Fresh.", "ideas": [{"title": "Fresh"}], "title": "Hi", "body": "Fresh."})";
    for (const auto& c : cases) {
        Asked asked;
        runTask(
            MarketingWriter::write(answering(asked, fits), pizzeria(), c.kind, QString::fromUtf8(c.about)));
        EXPECT_EQ(asked.calls, 1) << c.kind;
        EXPECT_EQ(asked.usage, "marketing") << c.kind;
        EXPECT_TRUE(asked.json) << c.kind;
        // Two messages exactly, the instructions and then the brief. This is asserted because the
        // lines below index both.
        ASSERT_EQ(asked.messages.size(), 2) << c.kind;
        EXPECT_EQ(asked.messages[0].role(), "system");
        EXPECT_EQ(asked.messages[0].content(), opening + QString::fromUtf8(c.task) + rules) << c.kind;
        EXPECT_EQ(asked.messages[1].role(), "user");
        EXPECT_EQ(asked.messages[1].content(), kPizzeriaText + QString::fromUtf8(c.wish)) << c.kind;
        EXPECT_TRUE(asked.messages[0].images().isEmpty() && asked.messages[1].images().isEmpty());
    }
}

TEST(MarketingWriterPrompt, KindsAreExactWordsCheckedBeforeAsking) {
    // Kinds are matched letter by letter: other case, a trailing space and the empty string are
    // all refused.
    for (const char* kind : {"Message", "INSTAGRAM", "post", "", "ideas "}) {
        Asked asked;
        EXPECT_EQ(refusal(MarketingWriter::write(answering(asked, "{}"), pizzeria(), kind, "")), kUnknownKind)
            << kind;
        // No call may have been made: an unknown kind is refused before the model is asked, so it
        // costs nothing.
        EXPECT_EQ(asked.calls, 0) << kind;
        // parse checks the kind on its own as well. The answer here would be a good post, so the
        // refusal can come from the kind alone.
        EXPECT_EQ(parseRefusal(R"({"text": "Fresh."})", kind, pizzeria()), kUnknownKind) << kind;
    }
}

TEST(MarketingWriterErrors, ModelFailuresAreWordedForTheOwner) {
    // Which failures count as a used-up allowance. The number 429 must stand alone, so "4290"
    // doesn't count, and words match in any case. An error's class name in front of the colon is
    // not evidence: "QuotaError: connection reset" is an ordinary failure, while "RateLimitError:
    // Too Many Requests" counts for the words after its colon.
    const struct {
        const char* text;
        const QString& sentence;
    } cases[] = {
        {"Model error 429: slow down", kAllowance},
        {"HTTP 4290 from upstream", kJustNow},
        {"status=429,", kAllowance},
        {"You exceeded your current QUOTA", kAllowance},
        {"Monthly budget exceeded", kAllowance},
        {"No allowance left", kAllowance},
        {"minutes_exhausted", kAllowance},
        {"Rate limit reached", kAllowance},
        {"RateLimitError: Too Many Requests", kAllowance},
        {"QuotaError: connection reset", kJustNow},
        {"LimitException: timed out", kJustNow},
        {"Request timed out after 120 s", kJustNow},
        {"connection refused", kJustNow},
        {"", kJustNow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarketingWriter::errorFor(QString::fromUtf8(c.text)).message(), c.sentence) << c.text;
        // A caught exception must be worded just like its bare text.
        EXPECT_EQ(MarketingWriter::errorFor(std::runtime_error(c.text)).message(), c.sentence) << c.text;
    }
    // An error already worded for the owner passes through unchanged and is not sorted again by
    // its words.
    const MarketingAiError own("Writing needs the AI, which isn’t available here.");
    EXPECT_EQ(MarketingWriter::errorFor(own).message(), own.message());
}

TEST(MarketingWriterErrors, WriteWordsWhatTheModelThrows) {
    // The same sorting, now from the thrown exception through write to the refusal. The last case
    // throws an int, which no handler for std::exception would catch, and must still end as a
    // worded refusal.
    const struct {
        const char* name;
        std::exception_ptr error;
        const QString sentence;
    } cases[] = {
        {"provider text", std::make_exception_ptr(std::runtime_error("RateLimitError: too many requests")),
         kAllowance},
        {"class name only", std::make_exception_ptr(std::runtime_error("QuotaError: connection reset")),
         kJustNow},
        {"own sentence passes", std::make_exception_ptr(MarketingAiError("Try later, Luigi.")),
         "Try later, Luigi."},
        {"not a std::exception", std::make_exception_ptr(42), kJustNow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(MarketingWriter::write(failing(c.error), pizzeria(), "message", "")), c.sentence)
            << c.name;
    // An empty model function must also give a worded refusal and not let some other exception
    // out.
    EXPECT_EQ(refusal(MarketingWriter::write(AppAsk(), pizzeria(), "message", "")), kJustNow);
}

TEST(MarketingWriterAmounts, WrittenFormsAgainstKnownPrices) {
    // Each text is checked against its own set of known prices. A comma works as a decimal point,
    // so "£8,50" is 8.5. Pence are turned into pounds, so "50P" is 0.5 and does not match a price
    // of 50. "10pm", "10% off" and "2 pizzas" are no amounts and pass even with no prices known.
    // One unknown amount is enough to fail a text, and a penny's difference counts. The 400 nines
    // go past what a double can hold and must not match even a huge price.
    const struct {
        QString text;
        std::set<double> prices;
        bool ok;
    } cases[] = {
        {QString::fromUtf8("Only £8,50 tonight"), {8.5}, true},
        {QString::fromUtf8("Only £8,50 tonight"), {8}, false},
        {"Only 8.50 GBP", {8.5}, true},
        {"Only 8.50 gbp", {8.5}, true},
        {"Only 8.50 GBP", {8.49}, false},
        {"Just 50p extra", {0.5}, true},
        {"Just 50 p extra", {0.5}, true},
        {"Just 50P extra", {50}, false},
        {QString::fromUtf8("A £8 lunch"), {8}, true},
        {QString::fromUtf8("A £8 lunch"), {8.5}, false},
        {"10% off everything", {}, true},
        {"Open till 10pm", {}, true},
        {"Open till 10 pm", {}, true},
        {"Bring 2 pizzas home", {}, true},
        {"Only 8.5 pounds", {8.5}, true},
        {"Only 1 POUND", {1}, true},
        {QString::fromUtf8("Only €3"), {3}, true},
        {QString::fromUtf8("Only 3 €"), {3.5}, false},
        {"Only $4.25", {4.25}, true},
        {"Only $4.25", {4.2}, false},
        {"Only 4,25 EUR", {4.25}, true},
        {QString::fromUtf8("Only £12.50 and £99"), {12.5}, false},
        {QString::fromUtf8("Two for £ 20"), {21}, false},
        {QString::fromUtf8("Two for £\u00A020"), {21}, false},
        {QString::fromUtf8("Two for £\u00A020"), {20}, true},
        {QString::fromUtf8("Only £") + QString(400, u'9'), {1e300}, false},
        {"No amounts at all", {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketingWriter::amountsOk(c.text, c.prices), c.ok) << c.text.toStdString();
    // A dish's large size and a deal's price are known prices too.
    EXPECT_EQ(MarketingWriter::knownPrices(pizzeria()), (std::set<double>{4.5, 5.5, 12.5, 15, 20}));
    // The overload that takes the brief draws its prices from it: £15 is the large Margherita, £20
    // the deal, and 450p matches the bread at 4.50.
    EXPECT_TRUE(
        MarketingWriter::amountsOk(QString::fromUtf8("Large for £15, deal £20, bread 450p"), pizzeria()));
    EXPECT_FALSE(MarketingWriter::amountsOk(QString::fromUtf8("Large for £15.01"), pizzeria()));
}

TEST(MarketingWriterClip, CleansAndCutsToTheLimit) {
    // One character to a reader but two UTF-16 units to QString. With a limit of 4, the three
    // units left beside the ellipsis would end in half of it, so the whole character goes and
    // "ab…" remains; with a limit of 5 it just fits.
    const QString smile = QString::fromUtf8("😀");
    // Tabs, control characters and angle brackets become spaces, and runs of spaces become one,
    // while line breaks inside the text stay. The limit includes the ellipsis: "abcdefg" cut to 6
    // keeps five letters. A space left at the cut is removed, so "abcd fgh" gives "abcd…", one
    // shorter than allowed. In the control character case the literal is split before the "d"
    // because the hex escape would otherwise take that letter as a digit.
    const struct {
        std::optional<QString> text;
        qsizetype limit;
        QString clipped;
    } cases[] = {
        {std::nullopt, 10, ""},
        {QString::fromUtf8("  a\tb  <i>c</i>\x01"
                           "d\n e  "),
         100, "a b i c /i d\n e"},
        {"\n\n x \n\n", 10, "x"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, QString::fromUtf8("abcde…")},
        {"abcd fgh", 6, QString::fromUtf8("abcd…")},
        {"ab" + smile + "cd", 4, QString::fromUtf8("ab…")},
        {"ab" + smile + "cd", 5, "ab" + smile + QString::fromUtf8("…")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipText(c.text, c.limit), c.clipped) << c.text.value_or("(none)").toStdString();
}

TEST(MarketingWriterClip, EveryTextOfTheResultKeepsItsLimit) {
    const BusinessBrief brief = pizzeria();
    const QString ellipsis = QString::fromUtf8("…");
    // 1000 characters with the space as number 899. A limit of 900 leaves 899 beside the ellipsis,
    // the last of them that space, so 898 letters remain; the unbroken text that follows keeps all
    // 899.
    const QString post = QString(898, u'a') + u' ' + QString(101, u'b');
    const Json posted = MarketingWriter::parse(
        QString::fromStdString(Json{{"text", post.toStdString()}}.dump()), "instagram", brief);
    EXPECT_EQ(platform::toQString(posted["text"].get<std::string>()), QString(898, u'a') + ellipsis);
    const Json full = MarketingWriter::parse(
        QString::fromStdString(Json{{"text", std::string(1000, 'a')}}.dump()), "facebook", brief);
    EXPECT_EQ(platform::toQString(full["text"].get<std::string>()), QString(899, u'a') + ellipsis);

    // The other limits, each with the ellipsis included: 60 for a message title, 300 for its body,
    // 80 for an idea's title and 400 for its details.
    const Json message = MarketingWriter::parse(
        QString::fromStdString(
            Json{{"title", std::string(100, 't')}, {"body", std::string(400, 'b')}}.dump()),
        "message", brief);
    EXPECT_EQ(platform::toQString(message["title"].get<std::string>()), QString(59, u't') + ellipsis);
    EXPECT_EQ(platform::toQString(message["body"].get<std::string>()), QString(299, u'b') + ellipsis);

    const Json ideas = MarketingWriter::parse(
        QString::fromStdString(Json{{"ideas", Json::array({Json{{"title", std::string(100, 't')},
                                                                {"details", std::string(500, 'd')}}})}}
                                   .dump()),
        "ideas", brief);
    EXPECT_EQ(platform::toQString(ideas["ideas"][0]["title"].get<std::string>()),
              QString(79, u't') + ellipsis);
    EXPECT_EQ(platform::toQString(ideas["ideas"][0]["details"].get<std::string>()),
              QString(399, u'd') + ellipsis);
}

TEST(MarketingWriterParse, AnswersAreReadDefensively) {
    // What is read runs from the first opening brace to the last closing one, so prose around an
    // object is ignored, but two objects in a row are no longer valid JSON. Posts and message
    // bodies lose just the sentences with unknown prices. A message title is blanked as a whole.
    // An idea is dropped as a whole, and only the first three are looked at: if all three fall
    // away, the good fourth one does not step in.
    const struct {
        const char* name;
        const char* kind;
        const char* answer;
        const char* result; // the result's JSON, or the refusal's sentence
    } cases[] = {
        {"words around the object", "instagram",
         R"(Sure! {"text": "Margherita at £12.50 tonight. Come hungry!"} Hope it helps.)",
         R"({"kind":"instagram","text":"Margherita at £12.50 tonight. Come hungry!"})"},
        {"a price not on the menu", "instagram", R"({"text": "Margherita at £8.50 tonight. Come hungry!"})",
         R"({"kind":"instagram","text":"Come hungry!"})"},
        {"paragraphs survive", "facebook",
         R"({"text": "Fresh dough daily.\n\nNow £99 off!\n\nSee you soon."})",
         R"({"kind":"facebook","text":"Fresh dough daily.\n\nSee you soon."})"},
        {"percentages and times stay", "facebook", R"({"text": "10% off till 10pm. 2 pizzas for £20."})",
         R"({"kind":"facebook","text":"10% off till 10pm. 2 pizzas for £20."})"},
        {"no opening brace", "instagram", "Margherita at 12.50 tonight.",
         "The AI’s answer didn’t make sense."},
        {"not JSON", "instagram", "{text: fresh}", "The AI’s answer didn’t make sense."},
        {"braces the wrong way round", "instagram", "} {", "The AI’s answer didn’t make sense."},
        {"two objects", "instagram", "{\"text\": \"a\"}, {\"text\": \"b\"}",
         "The AI’s answer didn’t make sense."},
        {"no text", "instagram", R"({"post": "Fresh."})", "The AI’s answer didn’t hold up"},
        {"every sentence refused", "instagram", R"({"text": "Now £3! Only £4."})",
         "The AI’s answer didn’t hold up"},
        {"message title with an unknown price", "message",
         R"({"title": "Pizza for £3", "body": "Fresh pizza tonight."})",
         R"({"kind":"message","title":"","body":"Fresh pizza tonight."})"},
        {"message body filtered", "message",
         R"({"title": "Tonight", "body": "Margherita £12.50. Wine £9. See you!"})",
         R"({"kind":"message","title":"Tonight","body":"Margherita £12.50. See you!"})"},
        {"message without a body", "message", R"({"title": "Tonight"})", "The AI’s answer didn’t hold up"},
        {"first three ideas only", "ideas",
         R"({"ideas": [{"title": "A", "details": "Fine."}, {"title": "B"}, {"title": "C £3 off", "details": "x"},
            {"title": "D", "details": "Fine."}, {"title": "E", "details": "Fine."}]})",
         R"({"kind":"ideas","ideas":[{"title":"A","details":"Fine."},{"title":"B","details":""}]})"},
        {"an idea stays or goes whole", "ideas",
         R"({"ideas": [{"title": "Pizza night", "details": "Margherita £12.50. Wine £9."},
            {"title": "Deal", "details": "Two pizzas for £20. Great value."}]})",
         R"({"kind":"ideas","ideas":[{"title":"Deal","details":"Two pizzas for £20. Great value."}]})"},
        {"three dropped ideas are not replaced", "ideas",
         R"({"ideas": [{"title": " ", "details": "x"}, "Free pizza", {"title": "£1 pizza"},
            {"title": "D", "details": "Fine."}]})",
         "The AI’s answer didn’t hold up"},
        {"ideas that are no list", "ideas", R"({"ideas": {"title": "A"}})", "The AI’s answer didn’t hold up"},
    };
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.result);
        // A result starts with a brace and a refusal doesn't, which tells the two kinds of
        // expectation apart.
        if (expected.startsWith(u'{')) {
            // Declared outside the macro so it can be compared afterwards. If parse throws, it
            // stays null, the comparison fails as well, and the loop goes on to the next case.
            Json result;
            EXPECT_NO_THROW(result = MarketingWriter::parse(QString::fromUtf8(c.answer), c.kind, pizzeria()))
                << c.name;
            // Comparing dumped text also fixes the order of the keys: "kind" first, then for a
            // message "title" before "body".
            EXPECT_EQ(platform::toQString(dump(result)), expected) << c.name;
        } else {
            // The table gives just the start of each sentence, so this compares the beginning and
            // not the whole text.
            EXPECT_TRUE(parseRefusal(QString::fromUtf8(c.answer), c.kind, pizzeria()).startsWith(expected))
                << c.name;
        }
    }
}

TEST(MarketingWriterParse, BadAnswersGiveClearRefusals) {
    const BusinessBrief brief = pizzeria();
    QString prose;
    // Over ten million characters without a single brace, so there is no object to find.
    while (prose.size() < 10 * 1024 * 1024)
        prose += QStringLiteral("Our Margherita is a classic and everybody loves it. ");
    EXPECT_EQ(parseRefusal(prose, "instagram", brief), kNoSense);

    // Well-formed JSON nested 100,001 levels deep: one brace opens here, 100,000 more in the loop,
    // and as many close. With the braces balanced, it is the depth that must be refused, and
    // refused with a sentence, not by running out of stack.
    QString deep = QStringLiteral("{\"text\": ");
    for (int i = 0; i < 100000; ++i)
        deep += QStringLiteral("{\"a\": ");
    deep += QStringLiteral("1") + QString(100001, u'}');
    for (const char* kind : {"instagram", "ideas", "message"})
        EXPECT_EQ(parseRefusal(deep, kind, brief), kNoSense) << kind;
    // The same depth made of arrays, which takes a different path through a JSON reader than
    // objects do.
    EXPECT_EQ(
        parseRefusal(QStringLiteral("{\"ideas\": ") + QString(100000, u'[') + QString(100000, u']') + u'}',
                     "ideas", brief),
        kNoSense);

    // Ten megabytes inside the text: cut to the post's length first, then checked.
    const Json huge = {{"text", prose.toStdString()}};
    const Json read = MarketingWriter::parse(QString::fromStdString(huge.dump()), "instagram", brief);
    // The repeated sentence is 52 characters long with its space. The 899 characters kept beside
    // the ellipsis are 17 sentences (884) and 15 more, "Our Margherita " with its space; dropping
    // that space leaves 898, and the ellipsis makes 899.
    EXPECT_EQ(platform::toQString(read["text"].get<std::string>()).size(), 899);

    QString amounts;
    // Amounts run from £0.99 to £99.99. All end in .99 and no price in the brief does, so no
    // sentence survives and the post is refused.
    for (int i = 0; amounts.size() < 1024 * 1024; ++i)
        amounts += QString::fromUtf8("Now £%1.99! ").arg(i % 100);
    EXPECT_EQ(
        parseRefusal(QString::fromStdString(Json{{"text", amounts.toStdString()}}.dump()), "facebook", brief),
        kDidNotHold);

    Json many = Json::array();
    // All 200,000 ideas would pass, so the expected count of 3 comes from the limit alone.
    for (int i = 0; i < 200000; ++i)
        many.push_back(Json{{"title", "Idea " + std::to_string(i)}, {"details", "Fine."}});
    const Json ideas =
        MarketingWriter::parse(QString::fromStdString(Json{{"ideas", many}}.dump()), "ideas", brief);
    EXPECT_EQ(ideas["ideas"].size(), 3u);
}

// One chunk of a streamed chat completion.
Json chunk(const QString& content) {
    return Json{
        {"choices", Json::array({Json{{"index", 0}, {"delta", Json{{"content", content.toStdString()}}}}})}};
}

// The engine's model function over an OpenAI-compatible server, as the engine builds it.
QCoro::Task<QString> askOverCompat(const OpenAiCompat* compat, OpenAiServer server,
                                   QList<ChatMessage> messages, QString usage, bool json) {
    OpenAiCompat::StreamOptions options;
    options.json = json;
    options.temperature = 0.4;
    // No one listens to the pieces as they arrive; the whole text is what the task returns. It is
    // a named local so that it lives in the frame until the stream ends.
    const OpenAiCompat::TextFn ignore;
    std::optional<UsageTag> tag = UsageTag{std::move(usage), QString()};
    co_return co_await compat->stream(std::move(server), std::move(messages), options, ignore,
                                      std::move(tag));
}

class MarketingOverCompat : public ::testing::Test {
protected:
    AppAsk ask() {
        OpenAiServer server;
        server.baseUrl = peer.url();
        server.model = "m";
        // The lambda is not a coroutine itself. It hands copies to askOverCompat, so the running
        // task does not depend on the lambda's captured server; only the pointer to compat leads
        // back to the fixture.
        return [this, server](QList<ChatMessage> messages, QString usage, bool json) {
            return askOverCompat(&compat, server, std::move(messages), std::move(usage), json);
        };
    }

    HttpPeer peer;
    // Must stand before compat, which is built from it: members are made in the order they are
    // declared and destroyed in reverse.
    platform::http::HttpClient http;
    OpenAiCompat compat{http};
};

TEST_F(MarketingOverCompat, StreamedAnswerBecomesThePost) {
    // The answer is cut in the middle of the JSON string, so neither chunk can be parsed alone.
    // Joined, it holds three sentences, and the one with the £7 wine is dropped because no such
    // price is in the brief.
    peer.then(HttpPeer::events({chunk(R"({"text": "Margherita is back at £12.50)"),
                                chunk(R"( this weekend. Wine for £7 too! Bring friends."})")}));
    const Json post = runTask(MarketingWriter::write(ask(), pizzeria(), "instagram", "weekend"));
    EXPECT_EQ(
        platform::toQString(dump(post)),
        QString::fromUtf8(
            R"({"kind":"instagram","text":"Margherita is back at £12.50 this weekend. Bring friends."})"));
    ASSERT_EQ(peer.seen().size(), 1u);
    const HttpPeer::Seen& request = peer.seen()[0];
    EXPECT_EQ(request.target, "/v1/chat/completions");
    // The usage word that write passes to its model function reaches the server as this header.
    EXPECT_EQ(request.header("x-hl-usage"), "marketing");
    const Json body = request.json();
    // The prompt is built again from the same brief, kind and wish; what went over the wire must
    // be the same two messages.
    const QList<ChatMessage> sent = MarketingWriter::prompt(pizzeria(), "instagram", "weekend");
    EXPECT_EQ(body["messages"],
              (Json::array({Json{{"role", "system"}, {"content", sent[0].content().toStdString()}},
                            Json{{"role", "user"}, {"content", sent[1].content().toStdString()}}})));
    // Set because write asks for JSON, which askOverCompat passes on through its options.
    EXPECT_EQ(body["response_format"], (Json{{"type", "json_object"}}));
    EXPECT_EQ(body["temperature"], 0.4);
    EXPECT_EQ(body["stream"], true);
}

TEST_F(MarketingOverCompat, ProviderFailuresReachTheOwnerWorded) {
    const struct {
        const char* name;
        HttpPeer::Script answer;
        QString sentence;
    } cases[] = {
        {"rate limited",
         HttpPeer::json(Json{{"error", Json{{"message", "Rate limit reached for requests"}}}}, 429),
         kAllowance},
        {"server error", HttpPeer::json(Json{{"error", Json{{"message", "The server had an error"}}}}, 500),
         kJustNow},
        {"connection dropped", HttpPeer::hangUp(), kJustNow},
        {"prose instead of JSON", HttpPeer::events({chunk("Here is a lovely post about pizza.")}), kNoSense},
    };
    for (const auto& c : cases) {
        // The reply is put in place before the call, one for each case, since the request goes out
        // as soon as write is run.
        peer.then(c.answer);
        EXPECT_EQ(refusal(MarketingWriter::write(ask(), pizzeria(), "facebook", "")), c.sentence) << c.name;
    }
}

// The property test's own reading of money amounts, word by word: a sign before a number (or before the
// next word's number), or a number followed by a currency word or a pence "p", joined or as the next word.
std::optional<double> plainNumber(const QString& word) {
    // Whole numbers, or one or two digits after a point or comma: "8,5" gives 8.5, while "10pm",
    // "17:30" and "12.505" give nothing.
    static const QRegularExpression number("^\\d+(?:[.,]\\d{1,2})?$");
    if (!number.match(word).hasMatch())
        return std::nullopt;
    return QString(word).replace(u',', u'.').toDouble();
}

QString bare(QString word) {
    static const QString ends = QString::fromUtf8(".,!?;:)…");
    // Strips closing punctuation from the end only, so "£12.50!" becomes "£12.50" and its decimal
    // point stays. A word made of nothing else ends up empty, which is why callers check before
    // they look at its first letter.
    while (!word.isEmpty() && ends.contains(word.back()))
        word.chop(1);
    return word;
}

std::vector<double> amountsReadIn(const QString& text) {
    static const QString signs = QString::fromUtf8("£$€");
    static const QRegularExpression joined(
        QString::fromUtf8("^(\\d+(?:[.,]\\d{1,2})?)(p|gbp|eur|pounds?|£|€)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    std::vector<double> found;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = bare(words[i]);
        const QString next = i + 1 < words.size() ? bare(words[i + 1]).toLower() : QString();
        // A sign or unit read with the word before or after it is used up, as a match uses up its text.
        if (!word.isEmpty() && signs.contains(word.front())) {
            // A sign with more behind it is read with the rest of its own word, as in "£20". A
            // lone sign takes the number in the next word, as in "£ 20", and that word is then
            // skipped.
            if (const auto value = plainNumber(word.size() > 1 ? word.mid(1) : next)) {
                found.push_back(*value);
                i += word.size() > 1 ? 0 : 1;
            }
        } else if (const auto value = plainNumber(word)) {
            // Pence count as hundredths of a pound, so "450 p" is 4.5. The unit is skipped along
            // with its number: in "8 £ 20" the sign goes with the 8, and the 20 is left as a plain
            // number.
            if (next == "p") {
                found.push_back(*value / 100);
                ++i;
            } else if (next == "gbp" || next == "eur" || next == "pound" || next == "pounds" ||
                       next == QString::fromUtf8("£") || next == QString::fromUtf8("€")) {
                found.push_back(*value);
                ++i;
            }
        } else if (const auto match = joined.match(word); match.hasMatch()) {
            // The first group has the same pattern as plainNumber, so it always yields a value
            // here and can be dereferenced.
            const double joinedValue = *plainNumber(match.captured(1));
            found.push_back(match.captured(2).toLower() == "p" ? joinedValue / 100 : joinedValue);
        }
    }
    return found;
}

bool onlyBriefPrices(const QString& text) {
    // The prices of pizzeria(), written out again so that this check does not lean on knownPrices,
    // which is part of what it tests.
    static const std::vector<double> prices = {12.5, 15, 4.5, 5.5, 20};
    for (const double amount : amountsReadIn(text)) {
        bool known = false;
        for (const double price : prices)
            known = known || std::abs(price - amount) < 0.006;
        if (!known)
            return false;
    }
    return true;
}

// Random model answers over the pizzeria: sentences of menu words, counts, percentages and clock times,
// with amounts in every written form that are prices, near misses or anything at all.
class AnswerMaker {
public:
    explicit AnswerMaker(unsigned seed)
        : _random(seed) {}

    // Gives 0 to n - 1, as the distribution includes both ends. n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }

    QString amount() {
        static const std::vector<double> prices = {12.5, 15, 4.5, 5.5, 20};
        qint64 pence = 0;
        switch (below(4)) {
        // Two of the four branches give an exact price, so about half of all amounts are sure to
        // be on the menu.
        case 0:
        case 1:
            pence = std::llround(prices[std::size_t(below(5))] * 100);
            break;
        case 2:
            // A penny or a pound off a real price: 1250 becomes 1249, 1251, 1150 or 1350. A pound
            // off can land on another price, as 450 + 100 is 550, so the tests judge the finished
            // text and not the branch it came from.
            pence = std::llround(prices[std::size_t(below(5))] * 100) +
                    (below(2) ? 1 : -1) * (below(2) ? 1 : 100);
            break;
        default:
            pence = 1 + below(9999);
        }
        // Whole pounds are written without decimals, and pence are padded to two digits: 1500
        // gives "15", 1205 gives "12.05" and 5 gives "0.05".
        const QString pounds =
            pence % 100 == 0
                ? QString::number(pence / 100)
                : QStringLiteral("%1.%2").arg(pence / 100).arg(pence % 100, 2, 10, QLatin1Char('0'));
        const QString comma = QString(pounds).replace(u'.', u',');
        switch (below(12)) {
        case 0:
            return QString::fromUtf8("£") + pounds;
        case 1:
            return QString::fromUtf8("£ ") + pounds;
        case 2:
            return QString::fromUtf8("£") + comma;
        case 3:
            return QStringLiteral("$") + pounds;
        case 4:
            return QString::fromUtf8("€") + pounds;
        case 5:
            return pounds + QStringLiteral(" GBP");
        case 6:
            return comma + QStringLiteral(" eur");
        case 7:
            return pounds + QStringLiteral(" pounds");
        case 8:
            return pounds + QStringLiteral("gbp");
        case 9:
            // The pence forms write the total in pence, so £12.50 appears as "1250p".
            return QString::number(pence) + QStringLiteral("p");
        case 10:
            return QString::number(pence) + QStringLiteral(" p");
        default:
            return pounds + QString::fromUtf8(" £");
        }
    }

    QString sentence(int mostWords, int mostAmounts) {
        // Several entries hold numbers that are no money, such as "10pm", "15%", "3 for 2" and
        // "17:30". They must not cost a sentence its place.
        static const char* const words[] = {
            "Try",     "our",  "Margherita", "tonight", "fresh",    "garlic",  "bread", "with",
            "friends", "open", "till",       "10pm",    "2 pizzas", "15%",     "off",   "17:30",
            "3 for 2", "🍕",    "Mon–Fri",    "a",       "free",     "dessert", "12:00", "Tiramisu"};
        static const char* const before[] = {"at", "for", "just", "only", "now"};
        static const char* const ends[] = {".", "!", "?"};
        QStringList parts;
        const int count = 1 + below(mostWords);
        for (int i = 0; i < count; ++i)
            parts << QString::fromUtf8(words[below(int(std::size(words)))]);
        const int amounts = below(mostAmounts + 1);
        for (int i = 0; i < amounts; ++i)
            parts.insert(below(int(parts.size()) + 1),
                         QString::fromUtf8(before[below(int(std::size(before)))]) + u' ' + amount());
        return parts.join(u' ') + QString::fromUtf8(ends[below(3)]);
    }

    // Sentences joined by spaces, paragraphs by blank lines.
    QString text(int mostSentences) {
        QString out;
        const int count = 1 + below(mostSentences);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                out += below(4) == 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
            out += sentence(6, 2);
        }
        return out;
    }

    // Now and then the JSON is broken off or wrapped in prose.
    QString wrap(const Json& answer) {
        QString text = QString::fromStdString(answer.dump());
        switch (below(8)) {
        case 0:
            // Keeps at most all but the last character, so the closing brace of the outer object
            // is always missing and the answer has to be refused.
            return text.left(below(int(text.size())));
        case 1:
            return QStringLiteral("Here it is: ") + text + QStringLiteral(" Enjoy!");
        default:
            return text;
        }
    }

private:
    std::mt19937 _random;
};

TEST(MarketingWriterProperty, NoKeptTextNamesAnAmountOffTheMenu) {
    const BusinessBrief brief = pizzeria();
    // A fixed seed repeats the same answers on every run with one standard library. The
    // distributions may draw differently in another, so the checks at the end are loose lower
    // bounds and not exact counts.
    AnswerMaker make(20260601);
    int keptWithPrices = 0;
    int refused = 0;
    int keptWhole = 0;
    // Turns a refusal into an empty result and counts it. Any other exception is let through and
    // fails the test.
    const auto read = [&](const QString& answer, const char* kind) -> std::optional<Json> {
        try {
            return MarketingWriter::parse(answer, kind, brief);
        } catch (const MarketingAiError&) {
            ++refused;
            return std::nullopt;
        }
    };
    for (int round = 0; round < 300; ++round) {
        for (const char* kind : {"instagram", "facebook"}) {
            const QString text = make.text(12);
            const std::optional<Json> post = read(make.wrap(Json{{"text", text.toStdString()}}), kind);
            // A refusal is allowed here, since the JSON may be broken off or every sentence may
            // hold a wrong price.
            if (!post)
                continue;
            const QString kept = platform::toQString((*post)["text"].get<std::string>());
            ASSERT_TRUE(onlyBriefPrices(kept)) << kept.toStdString();
            keptWithPrices += amountsReadIn(kept).empty() ? 0 : 1;
            // A clean answer that fits comes back untouched.
            if (onlyBriefPrices(text) && text.size() <= 900) {
                EXPECT_EQ(kept, text);
                ++keptWhole;
            }
        }

        const QString title = make.sentence(4, 1);
        const QString body = make.text(3);
        if (const std::optional<Json> message = read(
                make.wrap(Json{{"title", title.toStdString()}, {"body", body.toStdString()}}), "message")) {
            const QString keptTitle = platform::toQString((*message)["title"].get<std::string>());
            const QString keptBody = platform::toQString((*message)["body"].get<std::string>());
            ASSERT_TRUE(onlyBriefPrices(keptTitle)) << keptTitle.toStdString();
            ASSERT_TRUE(onlyBriefPrices(keptBody)) << keptBody.toStdString();
            // A title within its limit comes back whole or blank, never shortened, because one
            // wrong price empties it.
            if (title.size() <= 60) {
                EXPECT_EQ(keptTitle, onlyBriefPrices(title) ? title : QString()) << title.toStdString();
            }
            if (onlyBriefPrices(body) && body.size() <= 300) {
                EXPECT_EQ(keptBody, body);
            }
        }

        Json ideas = Json::array();
        std::vector<Json> expected;
        const int count = 1 + make.below(5);
        for (int i = 0; i < count; ++i) {
            const QString ideaTitle = make.below(10) == 0 ? QString() : make.sentence(3, 1);
            const QString details = make.text(3);
            ideas.push_back(Json{{"title", ideaTitle.toStdString()}, {"details", details.toStdString()}});
            // The position is tested before the content, as in the parser: an idea dropped among
            // the first three is not replaced by the fourth. Title and details are judged
            // together, since one wrong price in either drops the idea.
            if (i < 3 && !ideaTitle.isEmpty() && onlyBriefPrices(ideaTitle + u' ' + details))
                expected.push_back(ideas.back());
        }
        const QString answer = QString::fromStdString(Json{{"ideas", ideas}}.dump());
        const std::optional<Json> offered = read(answer, "ideas");
        if (!offered) {
            // This answer is not passed through wrap, so its JSON is always whole. A refusal is
            // right only when none of the first three ideas could be kept.
            EXPECT_TRUE(expected.empty()) << answer.toStdString();
            continue;
        }
        for (const Json& idea : (*offered)["ideas"])
            ASSERT_TRUE(onlyBriefPrices(platform::toQString(idea["title"].get<std::string>() + " " +
                                                            idea["details"].get<std::string>())))
                << idea.dump();
        // Compares order and content, so kept ideas must be unchanged and in the order the model
        // gave them.
        EXPECT_EQ((*offered)["ideas"], Json(expected)) << answer.toStdString();
    }
    // The answers were varied enough to show both sides of the guard.
    EXPECT_GT(keptWithPrices, 100);
    EXPECT_GT(keptWhole, 20);
    EXPECT_GT(refused, 50);
}

} // namespace
} // namespace harlune::testing::marketing_writer_test
