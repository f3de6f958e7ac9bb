/*
 * Works out an exact order total from a conversation and a price list. The model only picks line
 * numbers and quantities; prices come from the list and the sums are computed here. match() builds
 * the question, sends it to a local Ollama or an OpenAI-style server, parses the JSON answer and
 * hands it to price() with the original messages. Question and pricing rely on the same line
 * numbering, which starts at 1. An empty result means there is no quote to give, while
 * QuoteFormatError means the answer could not be read.
 */
#include "harlune_core/services/llm/order_quote.h"

#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/think_filter.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <chrono>
#include <cmath>

namespace harlune {

namespace {

constexpr std::chrono::seconds quoteTimeout{30};

// Finds a currency sign and an amount, with at most one space after the sign and one after the
// point. "£4. 50" matches with "4. 50" in group 1; price() removes the space before converting.
const QRegularExpression& pricePattern() {
    // ECMAScript's \s already holds the no-break, thin and narrow no-break spaces.
    static const QRegularExpression pattern(
        QStringLiteral("[£$€]") + QLatin1String(platform::ecma::kSpaceClass) +
        QStringLiteral("?(\\d+(?:\\.") + QLatin1String(platform::ecma::kSpaceClass) +
        QStringLiteral("?\\d{1,2})?)"));
    return pattern;
}

class QuoteFormatError : public platform::UserError {
public:
    QuoteFormatError()
        : UserError(QStringLiteral("The model's order answer could not be read.")) {}
};

QString amountText(double value) {
    return QString::number(value, 'f', 2);
}

QString quantityText(double value) {
    return value == std::round(value) ? QString::number(value, 'f', 0) : QString::number(value, 'f', 2);
}

// The model's messages: the task, then the numbered list and the last six turns of the conversation.
std::vector<ChatMessage> askFor(const std::vector<ChatMessage>& messages, const QStringList& priceLines) {
    QStringList numbered;
    for (qsizetype n = 0; n < priceLines.size(); ++n)
        numbered << QStringLiteral("%1. ").arg(n + 1) + priceLines[n];
    QStringList said;
    for (const ChatMessage& message : messages) {
        if (message.role() != QLatin1String("user") && message.role() != QLatin1String("assistant"))
            continue;
        QString content = message.content();
        // Only what follows the first marker is kept, so text placed before the question does not
        // reach the model: "Notes", a blank line and "Question: two soups" become "two soups".
        const QLatin1String marker("\n\nQuestion: ");
        if (const qsizetype at = content.indexOf(marker); at >= 0)
            content = content.mid(at + marker.size());
        said << (message.role() == QLatin1String("user") ? QStringLiteral("Customer")
                                                         : QStringLiteral("Assistant")) +
                    QStringLiteral(": ") + content;
    }
    // Other roles were skipped above, so the six count customer and assistant turns only; of nine,
    // mid(3) keeps the last six.
    if (said.size() > 6)
        said = said.mid(said.size() - 6);
    std::vector<ChatMessage> ask;
    ask.emplace_back(
        QStringLiteral("system"),
        QStringLiteral("Match what the customer is ordering to the numbered price list. For each thing "
                       "they order, give the line number and quantity. Include a delivery or other fee "
                       "line only if it applies to them (for example their postcode is in that "
                       "delivery zone). If they are not ordering, set is_order to false and lines to "
                       "[]."));
    ask.emplace_back(QStringLiteral("user"), QStringLiteral("Price list:\n") + numbered.join(u'\n') +
                                                 QStringLiteral("\n\nConversation:\n") + said.join(u'\n'));
    return ask;
}

Json plain(const std::vector<ChatMessage>& messages) {
    Json list = Json::array();
    for (const ChatMessage& message : messages)
        list.push_back(message.toJson());
    return list;
}

QCoro::Task<std::optional<QString>> askLocal(platform::http::HttpClient& client, LocalTarget target,
                                             std::vector<ChatMessage> ask) {
    Json options = Json::object();
    // Same cap as the base size in ollamaLoop. Ollama reloads a model when num_ctx changes, so an
    // equal value lets the quote reuse the model a chat of base size has loaded.
    options["num_ctx"] = std::min(target.contextSize, 16384);
    options["temperature"] = 0;
    Json body = Json::object();
    body["model"] = platform::toStdString(target.model);
    body["stream"] = false;
    body["keep_alive"] = -1;
    if (target.noThink)
        body["think"] = false;
    body["options"] = options;
    body["format"] = OrderQuote::schema();
    body["messages"] = plain(ask);
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(target.baseUrl + QStringLiteral("/api/chat"));
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = quoteTimeout;
    const platform::http::ClientResponse response = co_await client.send(std::move(request));
    // A refused request counts as no quote, while a 200 answer without readable content is an
    // error.
    if (response.status != 200)
        co_return std::nullopt;
    const std::optional<Json> answer = platform::parseJson(response.body);
    if (!answer)
        throw QuoteFormatError();
    const Json& content = platform::fields::member(platform::fields::member(*answer, "message"), "content");
    if (!content.is_string())
        throw QuoteFormatError();
    co_return platform::stringOf(content);
}

QCoro::Task<std::optional<QString>> askCompat(platform::http::HttpClient& client, OpenAiServer server,
                                              std::vector<ChatMessage> ask) {
    CompatBodyOptions options;
    options.schema = OrderQuote::schema();
    options.temperature = 0;
    options.stream = false;
    // body() reads server here, so this must come before server is moved into streamReply(). The
    // 400 caps the answer's tokens.
    Json body = OpenAiCompat::body(server, openAiMessages(ask), 400, options);
    ModelTimeouts timeouts;
    timeouts.answer = quoteTimeout;
    timeouts.wholeStream = quoteTimeout;
    // Kept as a local so that it lives in the coroutine frame until the reply is complete.
    const OpenAiCompat compat(client, timeouts);
    const StreamedReply reply = co_await compat.streamReply(std::move(server), std::move(body));
    // A think block in front of the JSON would make the parse in match() fail.
    co_return stripThink(reply.buffer());
}

} // namespace

// Parsed once on first use and shared by both kinds of request. It only asks for a shape; price()
// checks the types again on what comes back.
const Json& OrderQuote::schema() {
    static const Json value = Json::parse(
        R"({"type": "object", "properties": {"is_order": {"type": "boolean"}, "lines": {"type": "array",
        "items": {"type": "object", "properties": {"line": {"type": "integer"}, "quantity": {"type": "number"}},
        "required": ["line", "quantity"]}}}, "required": ["is_order", "lines"]})");
    return value;
}

// A quick word test without a model call. An order-like word is needed; then a strong word settles
// it, and otherwise a table word turns it down. "A table for two" has "two" and "table" and gives
// false, "book a table and order two soups" gives true through "order", and "two soups please"
// gives true because it has no table word.
bool OrderQuote::intent(const QString& words) {
    static const QRegularExpression orderish(
        QStringLiteral(
            "\\b(order|get|have|want|like|take|i.ll|i.d|add|buy|deliver|delivery|collect|collection|one|"
            "two|three|four|five|six|a couple|\\d+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression strong(
        QStringLiteral("\\b(order\\w*|deliver\\w*|collect\\w*|takeaway)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression table(QStringLiteral("\\b(table|book\\w*|reserv\\w*|people|guests?)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!orderish.match(words).hasMatch())
        return false;
    if (strong.match(words).hasMatch())
        return true;
    return !table.match(words).hasMatch();
}

QCoro::Task<std::optional<QString>> OrderQuote::match(platform::http::HttpClient& client, ModelTarget target,
                                                      std::vector<ChatMessage> messages,
                                                      QStringList priceLines) {
    if (priceLines.isEmpty() || std::holds_alternative<CloudTarget>(target))
        co_return std::nullopt;
    std::vector<ChatMessage> ask = askFor(messages, priceLines);
    std::optional<QString> answer;
    if (const auto* local = std::get_if<LocalTarget>(&target)) {
        LocalTarget settings = *local;
        answer = co_await askLocal(client, std::move(settings), std::move(ask));
    } else {
        // With cloud and local ruled out, the target must be an OpenAiTarget. A new kind in
        // ModelTarget needs its own branch, or std::get throws.
        OpenAiServer server = std::get<OpenAiTarget>(target).server;
        answer = co_await askCompat(client, std::move(server), std::move(ask));
    }
    if (!answer)
        co_return std::nullopt;
    const std::optional<Json> parsed = platform::parseJson(*answer);
    if (!parsed || !parsed->is_object())
        throw QuoteFormatError();
    co_return price(*parsed, priceLines, messages);
}

std::optional<QString> OrderQuote::price(const Json& answer, const QStringList& priceLines,
                                         const std::vector<ChatMessage>& messages) {
    // Only a JSON true counts; "true" as a string, 1 or a missing member means no order.
    if (platform::fields::member(answer, "is_order") != Json(true))
        return std::nullopt;
    const Json& given = platform::fields::member(answer, "lines");
    if (!given.is_null() && !given.is_array())
        throw QuoteFormatError();
    // Copied because a delivery fee may be added. Null lines count as an empty list, so a fee
    // alone can still make a quote.
    Json chosen = given.is_array() ? given : Json::array();
    for (const Json& entry : chosen)
        if (!entry.is_object())
            throw QuoteFormatError();

    // Takes every user message in full, not just the six turns sent to the model, so a postcode
    // given early still counts.
    QStringList userWords;
    for (const ChatMessage& message : messages)
        if (message.role() == QLatin1String("user"))
            userWords << message.content();
    const QString said = userWords.join(u' ');
    if (said.contains(QLatin1String("deliver"), Qt::CaseInsensitive)) {
        // Works on upper-cased text and captures the first half of a postcode, with or without the
        // second: "zz3 4qx" and "ZZ3" both give "ZZ3".
        static const QRegularExpression postcode(QStringLiteral("\\b([A-Z]{1,2}\\d{1,2}[A-Z]?)(?:") +
                                                 QLatin1String(platform::ecma::kSpaceClass) +
                                                 QStringLiteral("*\\d[A-Z]{2})?\\b"));
        static const QRegularExpression feeWord(QStringLiteral("zone|deliver"),
                                                QRegularExpression::CaseInsensitiveOption);
        auto codes = postcode.globalMatch(said.toUpper());
        while (codes.hasNext()) {
            const QString outward = codes.next().captured(1);
            // Word boundaries keep "ZZ3" from matching a line for "ZZ30".
            const QRegularExpression whole(QStringLiteral("\\b") + QRegularExpression::escape(outward) +
                                           QStringLiteral("\\b"));
            // The first line with both the code and a fee word settles this postcode: it is added
            // with quantity 1 unless the model chose it already. Fees added here are in chosen
            // too, so naming the postcode twice does not add the line twice.
            for (qsizetype n = 0; n < priceLines.size(); ++n) {
                if (!whole.match(priceLines[n].toUpper()).hasMatch() ||
                    !feeWord.match(priceLines[n]).hasMatch())
                    continue;
                bool present = false;
                for (const Json& entry : chosen)
                    present = present || (entry.contains("line") && entry["line"].is_number() &&
                                          entry["line"].get<double>() == double(n + 1));
                if (!present) {
                    Json fee = Json::object();
                    fee["line"] = n + 1;
                    fee["quantity"] = 1;
                    chosen.push_back(fee);
                }
                break;
            }
        }
    }

    QStringList entries;
    double total = 0;
    // Amounts keep the currency of their price line (a €5 soup is not £5); the total takes the list's one
    // currency, and "£" only if the lines mix currencies.
    QString totalSign;
    for (const Json& entry : chosen) {
        const Json& lineValue = platform::fields::member(entry, "line");
        const Json& quantityValue = platform::fields::member(entry, "quantity");
        // A wrong type rejects the whole answer; a null becomes 0 and the entry is skipped below.
        if ((!lineValue.is_null() && !lineValue.is_number()) ||
            (!quantityValue.is_null() && !quantityValue.is_number()))
            throw QuoteFormatError();
        const qint64 line = lineValue.is_number() ? platform::fields::truncatedInteger(lineValue) : 0;
        const double quantity = quantityValue.is_number() ? quantityValue.get<double>() : 0;
        // The range test must come before priceLines[line - 1]. Entries with a zero or negative
        // quantity are dropped too.
        if (line < 1 || line > priceLines.size() || !(quantity > 0))
            continue;
        const QString& text = priceLines[line - 1];
        const QRegularExpressionMatch found = pricePattern().match(text);
        if (!found.hasMatch())
            continue;
        QString digits = found.captured(1);
        digits.removeIf([](QChar c) { return platform::ecma::isSpace(c); });
        bool ok = false;
        const double amount = digits.toDouble(&ok);
        if (!ok)
            continue;
        // The name is the text before the price, and anything after the price is dropped: "Soup
        // £4.50 hot" gives "Soup".
        const QString name = platform::ecma::trim(text.left(found.capturedStart(0)));
        const QString sign = text.mid(found.capturedStart(0), 1);
        // Once a mix has set "£" it stays: "€" then "$" gives "£", and a further "€" differs from
        // that and gives "£" again.
        totalSign = totalSign.isEmpty() || totalSign == sign ? sign : QStringLiteral("£");
        entries << quantityText(quantity) + QStringLiteral(" × ") + name + QStringLiteral(" (") + sign +
                       amountText(amount) + QStringLiteral(") = ") + sign + amountText(quantity * amount);
        // Sums the unrounded products; rounding happens only in the printed text. Two soups at
        // 4.50 and a fee of 3 print as 9.00 and 3.00, and the total reads 12.00.
        total += quantity * amount;
    }
    if (entries.isEmpty())
        return std::nullopt;
    return QStringLiteral(
               "Exact order total worked out by the app (use these numbers, do not recalculate): ") +
           entries.join(QStringLiteral("; ")) + QStringLiteral(". TOTAL ") + totalSign + amountText(total) +
           u'.';
}

} // namespace harlune
