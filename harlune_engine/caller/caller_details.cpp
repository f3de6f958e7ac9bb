#include "harlune_engine/caller/caller_details.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "platform/text/ecma_text.h"

namespace harlune {

std::optional<QString> nameFromWords(const QString& text) {
    const QString subject = wellFormed(text);
    for (const QRegularExpressionMatch& phrase : allMatches(Pat::namePhrase, subject)) {
        const QRegularExpressionMatch name = firstMatch(Pat::nameWords, subject.mid(phrase.capturedEnd()));
        if (!name.hasMatch())
            continue;
        const QString found = platform::ecma::trim(name.captured(1));
        if (!has(Pat::nameExcluded, found))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> CallerDetails::nameGiven(const Conversation& conversation) {
    for (qsizetype i = qsizetype(conversation.size()) - 1; i >= 0; --i) {
        const ChatMessage& message = conversation[size_t(i)];
        if (message.role() != QStringLiteral("user"))
            continue;
        const QString words = callerWords(message.content());
        const QString trimmed = platform::ecma::trim(words);
        const bool asked = i > 0 && conversation[size_t(i - 1)].role() == QStringLiteral("assistant") &&
                           has(Pat::nameQuestion, conversation[size_t(i - 1)].content());
        if (asked) {
            if (const auto m = firstMatch(Pat::nameAnswer, trimmed); m.hasMatch())
                return m.captured(1);
        }
        if (const auto m = firstMatch(Pat::namePersian, words); m.hasMatch())
            return platform::ecma::trim(m.captured(1));
        if (asked) {
            if (const auto m = firstMatch(Pat::nameArabicWords, trimmed);
                m.hasMatch() && !has(Pat::nameNotName, m.captured(1)))
                return m.captured(1);
        }
        if (auto name = nameFromWords(words))
            return name;
    }
    return std::nullopt;
}

std::optional<QString> CallerDetails::orderNumberIn(const QStringList& callerTexts) {
    for (qsizetype i = callerTexts.size() - 1; i >= 0; --i) {
        const std::vector<QRegularExpressionMatch> found =
            allMatches(Pat::orderNumber, asciiDigits(callerTexts[i]));
        if (!found.empty())
            return found.back().captured(1);
    }
    return std::nullopt;
}

std::optional<QString> CallerDetails::details(const QStringList& callerTexts) {
    for (qsizetype i = callerTexts.size() - 1; i >= 0; --i) {
        const std::vector<QRegularExpressionMatch> found = allMatches(Pat::postcodeInText, callerTexts[i]);
        if (!found.empty())
            return found.back().captured(0).toUpper();
    }
    return std::nullopt;
}

std::optional<Json> callerDetails(const Conversation& conversation, const QString& callerNumber,
                                  const QHash<QString, QString>& knownNames) {
    const QStringList texts = callerTexts(conversation);
    QString name = knownNames.value(callerNumber);
    if (name.isEmpty())
        name = CallerDetails::nameGiven(conversation).value_or(QString());
    const QString postcode = CallerDetails::details(texts).value_or(QString());
    const QString order = CallerDetails::orderNumberIn(texts).value_or(QString());
    if (name.isEmpty() && postcode.isEmpty() && order.isEmpty())
        return std::nullopt;
    Json map = Json::object();
    map["phone"] = callerNumber.toStdString();
    map["name"] = name.toStdString();
    map["postcode"] = postcode.toStdString();
    map["order_number"] = order.toStdString();
    return map;
}

} // namespace harlune
