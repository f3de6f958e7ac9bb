/*
 * Sorts a template's questions by the step that asks them, words them for a summary and gathers
 * the answers into one map. Questions and answers are joined by the exact question text, while a
 * count and its values are joined by table. The feature list decides which delivery questions
 * count, and a feature that was not offered never hides anything. The question lists hold pointers
 * into the caller's vector, so that vector must outlive them and stay unchanged.
 */
#include "harlune_model/apps/setup_map.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace harlune {

namespace {

// The length is passed explicitly because a string_view need not end in a zero byte.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string trimmed(std::string_view text) {
    return qs(text).trimmed().toStdString();
}

// A question without an answer reads as blank, so callers need no separate check. The map's
// std::less<> lets the view be looked up without building a string.
std::string answerOf(const QuestionAnswers& answers, std::string_view question) {
    const auto found = answers.find(question);
    return found == answers.end() ? std::string() : found->second;
}

// True only for a feature that is listed with false; an unlisted id gives false, so "not switched
// off" does not mean "offered".
bool switchedOff(const OfferedFeatures& on, std::string_view id) {
    for (const auto& [feature, value] : on)
        if (feature == id)
            return !value;
    return false;
}

} // namespace

const std::vector<std::string>& deliveryKeys() {
    static const std::vector<std::string> keys{"delivery_fee", "min_order", "delivery_time", "delivery_area",
                                               "collection_time"};
    return keys;
}

bool isDeliveryKey(std::string_view field) {
    const auto& keys = deliveryKeys();
    return std::find(keys.begin(), keys.end(), field) != keys.end();
}

bool offers(const OfferedFeatures& on, std::string_view id) {
    return std::any_of(on.begin(), on.end(), [&](const auto& entry) { return entry.first == id; });
}

bool hasDeliveryChoice(const OfferedFeatures& on) {
    return offers(on, "delivery") || offers(on, "collection");
}

const SetupQuestion* valueQuestionFor(const std::vector<SetupQuestion>& questions,
                                      const SetupQuestion& question) {
    if (question.kind != "count")
        return nullptr;
    for (const SetupQuestion& other : questions)
        if (other.kind == "value" && other.table == question.table)
            return &other;
    return nullptr;
}

// Compares addresses, not contents: `question` must be an element of `questions` itself, as a copy
// would never match. A second value question of the same table gives false, since a count takes
// only the first.
bool belongsToCount(const std::vector<SetupQuestion>& questions, const SetupQuestion& question) {
    if (question.kind != "value")
        return false;
    return std::any_of(questions.begin(), questions.end(),
                       [&](const SetupQuestion& q) { return valueQuestionFor(questions, q) == &question; });
}

bool isHidden(const OfferedFeatures& on, const SetupQuestion& question) {
    if (!hasDeliveryChoice(on) || question.kind != "site" || !isDeliveryKey(question.field))
        return false;
    // The collection time follows "collection" and the other four keys follow "delivery". With
    // "collection=1,delivery=0", delivery_fee is hidden and collection_time is still asked.
    return switchedOff(on, question.field == "collection_time" ? "collection" : "delivery");
}

std::vector<const SetupQuestion*> workQuestions(const std::vector<SetupQuestion>& questions,
                                                const OfferedFeatures& on) {
    const bool underFeatures = hasDeliveryChoice(on);
    std::vector<const SetupQuestion*> list;
    for (const SetupQuestion& question : questions) {
        if (question.kind == "yesno")
            continue;
        if (underFeatures && isDeliveryKey(question.field))
            continue;
        list.push_back(&question);
    }
    return list;
}

std::vector<const SetupQuestion*> deliveryQuestions(const std::vector<SetupQuestion>& questions) {
    std::vector<const SetupQuestion*> list;
    for (const SetupQuestion& question : questions)
        if (question.kind == "site" && isDeliveryKey(question.field))
            list.push_back(&question);
    return list;
}

std::string shortQuestionLabel(std::string_view question) {
    static const QRegularExpression howMany(QStringLiteral("^How many (\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bracket(QStringLiteral("\\s*\\(.*\\)"));
    const QString text = qs(question);
    if (const auto match = howMany.match(text); match.hasMatch()) {
        QString word = match.captured(1);
        // The pattern needs at least one word character, so the captured word is never empty here.
        word[0] = word[0].toUpper();
        return word.toStdString();
    }
    QString label = text;
    // The bracket pattern is greedy: it removes everything from the first "(" to the last ")",
    // with the spaces before it.
    label.remove(bracket);
    label.remove(QLatin1Char('?'));
    // A label of 28 units stays whole; one of 29 becomes 27 units and the ellipsis, so no result
    // is longer than 28.
    if (label.size() > 28)
        label = label.left(27) + QChar(0x2026);
    return label.toStdString();
}

std::string fieldWords(const SetupQuestion& question) {
    std::string words = question.field;
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

std::string said(const std::vector<SetupQuestion>& questions, const SetupQuestion& question,
                 const QuestionAnswers& answers) {
    QString text = qs(answerOf(answers, question.question)).trimmed();
    // Must come before the next replacement, or a carriage return would be left in front of each
    // comma.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral(", "));
    // Only a count question gets a value question here. An answer "2" with the values "2,4" for
    // the field "seats" becomes "2 (seats: 2, 4)"; blank values add no brackets.
    if (const SetupQuestion* values = valueQuestionFor(questions, question)) {
        QString each = qs(answerOf(answers, values->question)).trimmed();
        if (!each.isEmpty()) {
            each.replace(QLatin1Char(','), QStringLiteral(", "));
            text += QStringLiteral(" (") + qs(fieldWords(*values)) + QStringLiteral(": ") + each +
                    QLatin1Char(')');
        }
    }
    return text.toStdString();
}

std::string featuresText(const OfferedFeatures& on) {
    std::string text;
    for (const auto& [id, value] : on) {
        if (!text.empty())
            text += ',';
        text += id + (value ? "=1" : "=0");
    }
    return text;
}

Json setupMap(const SetupInput& input) {
    Json map = Json::object();
    const auto later = [&](const std::string& question) {
        return std::find(input.later.begin(), input.later.end(), question) != input.later.end();
    };
    for (const SetupQuestion& question : input.questions) {
        std::string value;
        // An answer that was typed and then put off or hidden is dropped here, yet its question
        // still gets its key with an empty text.
        if (!later(question.question) && !isHidden(input.on, question))
            value = trimmed(answerOf(input.answers, question.question));
        map[question.question] = value;
    }
    if (!input.later.empty()) {
        std::string joined;
        // The questions are separated by line breaks, with none before the first.
        for (const std::string& question : input.later)
            joined += (joined.empty() ? "" : "\n") + question;
        map["__later__"] = joined;
    }
    for (const auto& [network, text] : input.social)
        if (std::string value = trimmed(text); !value.empty())
            map["__social__" + network] = value;
    if (!input.on.empty())
        map["__features__"] = featuresText(input.on);
    // The radius is left out when delivery is offered and off, but kept when delivery was not
    // offered at all.
    if (std::string radius = trimmed(input.radius); !radius.empty() && !switchedOff(input.on, "delivery"))
        map["__delivery_radius_km__"] = radius;
    return map;
}

} // namespace harlune
