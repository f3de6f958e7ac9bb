/*
 * Recognises tool output that reads like a failure and rewrites raw failures as one line for the
 * model. explain() gathers a status and a message from several sources in a fixed order, where
 * later finds can replace earlier ones, and falls back to the cleaned raw text. The status then
 * picks the advice sentence that ends the line. Nothing is kept between calls apart from the
 * compiled patterns.
 */
#include "harlune_core/services/llm/tool_errors.h"

#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace harlune {

namespace {

QString adviceFor(std::optional<int> status) {
    if (!status)
        return QStringLiteral("Fix the inputs and try once more, or tell the user what went wrong.");
    switch (*status) {
    case 400:
    case 422:
        return QStringLiteral("The inputs were not accepted. Fix them and try once more.");
    case 401:
    case 403:
        return QStringLiteral("Your account is not allowed to do this. Tell the user.");
    case 404:
        return QStringLiteral("Nothing was found with that id. Check the id with a list tool.");
    case 409:
        return QStringLiteral("This conflicts with existing data. Tell the user.");
    case 429:
        return QStringLiteral("The server is busy. Tell the user to try again shortly.");
    default:
        break;
    }
    // Codes without their own case end up here: 418 gets the general advice, 503 the server
    // sentence below.
    if (*status < 500)
        return QStringLiteral("Fix the inputs and try once more, or tell the user what went wrong.");
    return QStringLiteral("The server could not handle this request (often a wrong id or value). Check the "
                          "inputs; if they are right, tell the user the server had a problem.");
}

QString valueText(const Json& value) {
    // A field with several complaints gives them all, separated by spaces.
    if (value.is_array()) {
        QStringList parts;
        for (const Json& each : value)
            parts << platform::fields::textForm(each);
        return parts.join(u' ');
    }
    return platform::fields::textForm(value);
}

} // namespace

bool ToolErrors::looksFailed(const QString& text) {
    // The word boundary lets "Error: no room" match but not "Errors: 0". The anchor means the very
    // start of the string, which is why leading white space is skipped first.
    static const QRegularExpression leading(QStringLiteral("^(Error|Exception|Traceback)\\b"));
    static const QRegularExpression http(QStringLiteral("\\bHTTP [45]\\d\\d on\\b"));
    qsizetype start = 0;
    while (start < text.size() && platform::ecma::isSpace(text[start]))
        ++start;
    const QString rest = text.mid(start);
    // The HTTP pattern is tried on the whole text, so "HTTP 404 on" counts as a failure even in
    // the middle of a sentence.
    return rest.startsWith(QLatin1String("Error executing tool")) || leading.match(rest).hasMatch() ||
           http.match(text).hasMatch();
}

QString ToolErrors::explain(const QString& raw) {
    static const QRegularExpression statusPattern(QStringLiteral("\\bHTTP (\\d{3})\\b"));
    // Greedy: it runs from the first opening brace to the last closing one, so nested objects stay
    // whole.
    static const QRegularExpression body(QStringLiteral("\\{[\\s\\S]*\\}"));
    static const QRegularExpression fieldRequired(QStringLiteral("\\n?\\s*(\\w+)\\s*\\n?\\s*Field required"));
    static const QRegularExpression toolPrefix(QStringLiteral("^Error executing tool \\w+:\\s*"));
    static const QRegularExpression url(QStringLiteral("https?://\\S+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression notDone(QStringLiteral("^Not (done|saved|changed|cancelled|ordered)\\b"));

    const QString text = platform::ecma::trim(raw);
    std::optional<int> status;
    if (const auto match = statusPattern.match(text); match.hasMatch())
        status = match.captured(1).toInt();

    std::optional<QString> message;
    if (const auto match = body.match(text); match.hasMatch()) {
        try {
            if (const std::optional<Json> parsed = platform::parseJson(match.captured(0));
                parsed && parsed->is_object()) {
                // The order is the priority: with both "message" and "error" present, "message" is
                // used.
                for (const char* key : {"message", "detail", "title", "error"}) {
                    if (platform::fields::has(*parsed, key)) {
                        message = platform::fields::textForm(platform::fields::member(*parsed, key));
                        break;
                    }
                }
                const Json& errors = platform::fields::member(*parsed, "errors");
                if (errors.is_object() && !errors.empty()) {
                    QStringList parts;
                    // The general message stays in front of the field errors: "Invalid" with an
                    // entry for name becomes "Invalid; name: " and that entry's text.
                    if (message)
                        parts << *message;
                    for (const auto& [key, value] : errors.items())
                        parts << platform::toQString(key) + QStringLiteral(": ") + valueText(value);
                    message = parts.join(QStringLiteral("; "));
                }
                const Json& code = platform::fields::member(*parsed, "status");
                // A status in the text wins over the one in the JSON body.
                if (!status && code.is_number())
                    status = int(platform::fields::truncatedInteger(code));
            }
        } catch (const std::exception&) {
            // Drops a half-built message so that the cleaned text is used instead; a status
            // already read from the text is kept.
            message.reset();
        }
    }

    QStringList missing;
    auto fieldsFound = fieldRequired.globalMatch(text);
    while (fieldsFound.hasNext()) {
        const QString name = fieldsFound.next().captured(1);
        if (!missing.contains(name))
            missing << name;
    }
    // Replaces any message from the JSON body, since the names of the missing inputs are what the
    // model needs to repeat the call. Each name is listed once, in the order found.
    if (!missing.isEmpty())
        message = QStringLiteral("Missing required input: ") + missing.join(QStringLiteral(", "));

    if (!message) {
        QString cleaned = text;
        // Must come before the other clean-up steps, while the prefix still stands at the start of
        // the text, where its pattern is anchored.
        cleaned.remove(toolPrefix);
        cleaned.remove(url);
        cleaned.replace(spaces, QStringLiteral(" "));
        message = cleaned.trimmed();
    }
    if (message->size() > 300)
        message = message->left(300) + QStringLiteral("…");
    // A message such as "Not saved" without a status is returned without advice, so the model is
    // not told to try again.
    if (!status && notDone.match(*message).hasMatch())
        return QStringLiteral("Tool error: ") + *message;
    // With status 404 and the message "No such room" the line starts "Tool error (404): No such
    // room. Nothing was found with that id."
    QString result = QStringLiteral("Tool error");
    if (status)
        result += QStringLiteral(" (%1)").arg(*status);
    return result + QStringLiteral(": ") + *message + QStringLiteral(". ") + adviceFor(status);
}

} // namespace harlune
