/*
 * Has a language model write a post, a customer message or offer ideas from a BusinessBrief, and
 * returns the answer as JSON after checking its money amounts. write rejects an unknown kind,
 * sends the messages from prompt through ask, and gives the reply to parse. The same brief
 * supplies the prices shown to the model and the set from knownPrices that the reply is checked
 * against, so both steps must receive the same one. Texts are clipped before they are checked, and
 * what fails is dropped. If nothing usable remains, a MarketingAiError carries a sentence for the
 * owner.
 */
#include "harlune_apps/site_services/marketing/marketing_writer.h"

#include "harlune_apps/site_services/marketing/clip_text.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"
#include "platform/text/sentences.h"

#include <QRegularExpression>

#include <cmath>

namespace harlune {

namespace {

namespace fields = platform::fields;
using platform::toStdString;

const QString kUnknownKind =
    QStringLiteral("Choose a message, an Instagram or Facebook post, or offer ideas.");
const QString kAllowanceUsed =
    QStringLiteral("Your AI allowance is used up for now. It starts again with your next "
                   "billing month, or add more in Plan & billing.");
const QString kNotJustNow = QStringLiteral("The AI couldn’t do that just now. Please try again in a minute.");
const QString kNoSense = QStringLiteral("The AI’s answer didn’t make sense. Please try again.");
const QString kDidNotHold = QStringLiteral(
    "The AI’s answer didn’t hold up (it had prices that aren’t on your menu). Please try again.");

// These limits count UTF-16 units and apply to the answer, whatever length the prompt asked for. A
// post is requested under 600 characters but kept up to 900, so a slightly long one is not cut.
constexpr qsizetype kPostLimit = 900;
constexpr qsizetype kIdeaTitleLimit = 80;
constexpr qsizetype kIdeaDetailsLimit = 400;
constexpr qsizetype kMessageTitleLimit = 60;
constexpr qsizetype kMessageBodyLimit = 300;
constexpr qsizetype kIdeasLookedAt = 3;
// In currency units, and less than a penny: 9.51 does not pass for a price of 9.50, while the
// rounding noise of doubles does no harm.
constexpr double kAmountTolerance = 0.006;

// Appended to each task. Of these rules only the one on prices is checked again in the answer, by
// amountsOk; the others rest on the model following them.
const QString kMarketingRules =
    QStringLiteral("\nRules: be honest. Mention only dishes and deals that are on the menu given. "
                   "Any price you write must be exactly a price from the menu or deals given "
                   "(never invent a price, a discount amount or a saving). "
                   "Don't invent opening hours, awards, reviews, ingredients or events, "
                   "and don't say how a dish is made or where it comes from unless \"About\" says so. "
                   "Call a dish a best seller only if it is in \"Best sellers lately\". "
                   "No false urgency (\"only today!\") unless the owner asked for it. "
                   "No links or phone numbers (the app adds the link).");

// Also serves as the test for a known kind: write, prompt and parse each refuse a kind that gives
// nothing here. The JSON keys named in these texts must match those parse reads, so change both
// together. Instagram and Facebook share the "text" shape, which parse handles in its last branch.
std::optional<QString> marketingTask(const QString& kind) {
    if (kind == QLatin1String("instagram") || kind == QLatin1String("facebook")) {
        const bool instagram = kind == QLatin1String("instagram");
        return QStringLiteral("Write one ") +
               (instagram ? QStringLiteral("Instagram") : QStringLiteral("Facebook")) +
               QStringLiteral(" post for the business: warm, short (under 600 characters), ") +
               (instagram ? QStringLiteral("with up to 5 hashtags at the end")
                          : QStringLiteral("with no more than 2 hashtags")) +
               QStringLiteral(", an emoji or two at most. Answer with JSON only: {\"text\": \"the post\"}.");
    }
    if (kind == QLatin1String("ideas"))
        return QStringLiteral(
            "Suggest 3 ideas for this week's offer that the business could run "
            "(it pays for any discount itself, so keep them sensible). "
            "Say any discount as a percentage (e.g. 10% off) or as a deal (e.g. a free dessert with two "
            "pizzas), never as a new price or a total. "
            "Base them on the menu, best sellers and opening hours. "
            "Each idea: a short title that names exactly the offer the details describe, "
            "and one or two sentences on what it is and why it could work. "
            "Answer with JSON only: {\"ideas\": [{\"title\": \"…\", \"details\": \"…\"}]}.");
    if (kind == QLatin1String("message"))
        return QStringLiteral("Write one short message to the business's customers (sent as a phone "
                              "notification and an email): "
                              "a title under 60 characters and a body under 300 characters. "
                              "Friendly, plain, one clear reason to order or visit. "
                              "Answer with JSON only: {\"title\": \"…\", \"body\": \"…\"}.");
    return std::nullopt;
}

// A money amount: a sign before the number, or a sign, currency code, pound or pence "p" after it. White
// space is the wide set models also write (a no-break space between sign and number still counts).
const QRegularExpression& marketingAmount() {
    // The first alternative takes "£9.50" or "£ 9", the second "9.50 GBP" or "50p". The word
    // boundary after "p" keeps "2 pizzas" from reading as two pence, and "10% off" matches
    // neither, so percentages pass unchecked, as the task for ideas invites. The space class fills
    // both %1 places.
    static const QRegularExpression pattern(
        QStringLiteral("[\\x{A3}$\\x{20AC}]%1?\\d+(?:[.,]\\d{1,2})?|\\d+(?:[.,]\\d{1,2})?%1?"
                       "(?:\\x{A3}|\\x{20AC}|GBP|EUR|pounds?|p\\b)")
            .arg(QLatin1String(platform::ecma::kSpaceClass)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Pulls the bare number out of an amount already matched, such as "9,50" from "£ 9,50".
const QRegularExpression& marketingAmountNumber() {
    static const QRegularExpression pattern(QStringLiteral("\\d+(?:[.,]\\d{1,2})?"));
    return pattern;
}

// Tells pence from pounds inside a matched amount: "50p" and "50 p" fit, while in "5 pounds" the
// "p" is followed by another letter.
const QRegularExpression& marketingInPence() {
    static const QRegularExpression pattern(
        QStringLiteral("\\d%1?p\\b").arg(QLatin1String(platform::ecma::kSpaceClass)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool nearKnownPrice(const std::set<double>& prices, double amount) {
    if (!std::isfinite(amount))
        return false;
    // Finds the lowest price above amount minus the tolerance; if that one is too high, all later
    // ones are too. With prices 4.50 and 9.50, an amount of 9.40 searches from 9.394, lands on
    // 9.50, and fails because 9.50 is not below 9.406.
    const auto above = prices.upper_bound(amount - kAmountTolerance);
    return above != prices.end() && *above < amount + kAmountTolerance;
}

// A value of the answer as text; missing and null read as nothing.
std::optional<QString> marketingAnswerText(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    if (value.is_null())
        return std::nullopt;
    return valueText(value);
}

} // namespace

// The arguments are taken by value so that they live in the coroutine while it waits for the
// model; references could dangle by then. The kind is checked first, so an unknown one never costs
// a request.
QCoro::Task<Json> MarketingWriter::write(AppAsk ask, BusinessBrief brief, QString kind, QString about) {
    if (!marketingTask(kind))
        throw MarketingAiError(kUnknownKind);
    QString answer;
    try {
        QList<ChatMessage> messages = prompt(brief, kind, about);
        QCoro::Task<QString> asked = ask(std::move(messages), QStringLiteral("marketing"), true);
        answer = co_await std::move(asked);
    } catch (const MarketingAiError&) {
        // An error that already carries a sentence for the owner goes on unchanged; the handlers
        // below put other failures into one.
        throw;
    } catch (const std::exception& error) {
        throw errorFor(error);
    } catch (...) {
        throw MarketingAiError(kNotJustNow);
    }
    // Stands outside the try block, so the errors parse throws keep their own wording.
    co_return parse(answer, kind, brief);
}

// The system message holds the role, language, task and rules; the facts of the business and the
// owner's wish go into the user message. A wish of only white space adds nothing.
QList<ChatMessage> MarketingWriter::prompt(const BusinessBrief& brief, const QString& kind,
                                           const QString& about) {
    const std::optional<QString> task = marketingTask(kind);
    if (!task)
        throw MarketingAiError(kUnknownKind);
    const QString system = QStringLiteral("You write marketing for a small food business, in ") +
                           brief.language() + QStringLiteral(". ") + *task + kMarketingRules;
    QString user = brief.describe();
    if (const QString wish = platform::ecma::trim(about); !wish.isEmpty())
        user += QStringLiteral("\n\nThe owner asks for: ") + wish;
    return {ChatMessage(QStringLiteral("system"), system), ChatMessage(QStringLiteral("user"), user)};
}

Json MarketingWriter::parse(const QString& answer, const QString& kind, const BusinessBrief& brief) {
    if (!marketingTask(kind))
        throw MarketingAiError(kUnknownKind);
    // Cuts from the first opening brace to the last closing one, so chatter or a code fence around
    // the object is ignored: "Sure! {…} Enjoy" still parses. With no closing brace, last is -1 and
    // the test below refuses the answer.
    const qsizetype first = answer.indexOf(u'{');
    const qsizetype last = answer.lastIndexOf(u'}');
    if (first < 0 || last < first)
        throw MarketingAiError(kNoSense);
    // The reader limits nesting and never recurses, so a deeply nested answer is refused, not a crash.
    const std::optional<Json> decoded = platform::parseJson(answer.mid(first, last - first + 1));
    if (!decoded || !decoded->is_object())
        throw MarketingAiError(kNoSense);
    const Json& read = *decoded;
    const std::set<double> prices = knownPrices(brief);
    // Drops single sentences with an unknown amount instead of refusing the whole text. The prices
    // are collected once and shared by all the checks of this answer.
    const auto guarded = [&prices](const QString& text) {
        return keepSentences(text,
                             [&prices](const QString& sentence) { return amountsOk(sentence, prices); });
    };

    Json result = Json::object();
    result["kind"] = toStdString(kind);
    bool empty = false;
    if (kind == QLatin1String("ideas")) {
        const Json& listed = fields::member(read, "ideas");
        Json ideas = Json::array();
        if (listed.is_array()) {
            // Looks at the first three entries only; a rejected idea is not replaced by a fourth.
            for (qsizetype i = 0; i < kIdeasLookedAt && i < qsizetype(listed.size()); ++i) {
                const Json& idea = listed[std::size_t(i)];
                if (!idea.is_object())
                    continue;
                // What is shown is what is checked: a cut could leave the start of an amount behind.
                const QString title = clipText(marketingAnswerText(idea, "title"), kIdeaTitleLimit);
                const QString details = clipText(marketingAnswerText(idea, "details"), kIdeaDetailsLimit);
                // Title and details describe one offer, so a wrong amount in either rejects the
                // whole idea. Removing just a sentence could leave a title without the offer it
                // names.
                if (title.isEmpty() || !amountsOk(title + u' ' + details, prices))
                    continue;
                ideas.push_back(Json{{"title", toStdString(title)}, {"details", toStdString(details)}});
            }
        }
        empty = ideas.empty();
        result["ideas"] = std::move(ideas);
    } else if (kind == QLatin1String("message")) {
        QString title = clipText(marketingAnswerText(read, "title"), kMessageTitleLimit);
        // A title is too short to mend by sentences, so a wrong amount clears it. The message
        // still stands with an empty title, since only an empty body counts as failure.
        if (!amountsOk(title, prices))
            title.clear();
        const QString body = guarded(clipText(marketingAnswerText(read, "body"), kMessageBodyLimit));
        empty = body.isEmpty();
        result["title"] = toStdString(title);
        result["body"] = toStdString(body);
    } else {
        const QString text = guarded(clipText(marketingAnswerText(read, "text"), kPostLimit));
        empty = text.isEmpty();
        result["text"] = toStdString(text);
    }
    // Reached when the checks removed everything, and also when the expected key was missing or
    // blank.
    if (empty)
        throw MarketingAiError(kDidNotHold);
    return result;
}

MarketingAiError MarketingWriter::errorFor(const std::exception& error) {
    if (const auto* own = dynamic_cast<const MarketingAiError*>(&error))
        return *own;
    return errorFor(QString::fromUtf8(error.what()));
}

MarketingAiError MarketingWriter::errorFor(const QString& text) {
    // The leading class name is removed before the search, because it could hold one of the words
    // looked for: "RateLimitError: connection lost" would otherwise match "limit" and wrongly tell
    // the owner that the allowance is used up.
    static const QRegularExpression className(QStringLiteral("^\\w*(Error|Exception): "));
    // The number must stand alone, so 429 inside a longer run of digits does not count. The words
    // match anywhere and in any case.
    static const QRegularExpression allowance(
        QStringLiteral("\\b429\\b|allowance|budget|quota|limit|minutes_exhausted|too many"),
        QRegularExpression::CaseInsensitiveOption);
    QString rest = text;
    if (const QRegularExpressionMatch prefix = className.match(rest); prefix.hasMatch())
        rest.remove(prefix.capturedStart(), prefix.capturedLength());
    return MarketingAiError(allowance.match(rest).hasMatch() ? kAllowanceUsed : kNotJustNow);
}

bool MarketingWriter::amountsOk(const QString& text, const BusinessBrief& brief) {
    return amountsOk(text, knownPrices(brief));
}

// True when each amount found is near a known price, so a text without amounts passes. One unknown
// amount is enough to fail it.
bool MarketingWriter::amountsOk(const QString& text, const std::set<double>& prices) {
    for (auto it = marketingAmount().globalMatch(text); it.hasNext();) {
        const QString written = it.next().captured();
        QString number = marketingAmountNumber().match(written).captured();
        number.replace(u',', u'.');
        bool read = false;
        double amount = number.toDouble(&read);
        // Digits beyond a double's range are an amount too, and no price.
        if (!read)
            return false;
        // Brings pence to the same unit as the prices: "950p" becomes 9.5 and matches a dish at
        // £9.50. Without this it would be compared as 950.
        if (marketingInPence().match(written).hasMatch())
            amount /= 100;
        if (!nearKnownPrice(prices, amount))
            return false;
    }
    return true;
}

// Applies the same sentence test as parse, but collects the prices itself, clips nothing, and
// returns an empty text where parse would throw.
QString MarketingWriter::guard(const QString& text, const BusinessBrief& brief) {
    const std::set<double> prices = knownPrices(brief);
    return keepSentences(text, [&prices](const QString& sentence) { return amountsOk(sentence, prices); });
}

QString MarketingWriter::keepSentences(const QString& text,
                                       const std::function<bool(const QString& sentence)>& test) {
    return platform::keepSentences(text, test);
}

// Gives prices in currency units, the unit amountsOk compares in: 950 pence becomes 9.5. The menu
// and deals were already cut by the brief, so a dish beyond the limit is missing here just as it
// is missing from the prompt. A brief without any prices gives an empty set, and then every amount
// fails.
std::set<double> MarketingWriter::knownPrices(const BusinessBrief& brief) {
    std::set<double> prices;
    for (const BriefMenuLine& dish : brief.menu()) {
        prices.insert(double(dish.pricePence) / 100);
        if (dish.largePricePence)
            prices.insert(double(*dish.largePricePence) / 100);
    }
    for (const BriefDealLine& deal : brief.deals())
        if (deal.pricePence)
            prices.insert(double(*deal.pricePence) / 100);
    return prices;
}

} // namespace harlune
