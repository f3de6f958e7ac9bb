/*
 * Decides whether a caller's message moves the call to another agent of the team, and with what
 * brief. transferByName tries a name first: nameAsked takes the asked-for name out of the words
 * and compares it by spelling, then by sound key. Without a name match it ranks the agents'
 * transfer_when texts against the message and accepts only a clear winner. Either path ends in a
 * HandOver whose brief quotes the caller's recent lines, and a doubtful match gives nullopt.
 */
#include "harlune_engine/caller/transfer_by_name.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

// Lower case, a to z only, every run of vowels (y included) one "a".
QString soundKey(const QString& text) {
    QString out;
    bool vowel = false;
    for (QChar c : text.toLower()) {
        // Skipped characters leave the vowel flag alone, so a run continues across a space or
        // hyphen: "Jo Anne" and "Joanne" both give "janna". Accented letters are dropped too, so
        // "José" gives "jas".
        if (c < u'a' || c > u'z')
            continue;
        const bool isVowel = QStringLiteral("aeiouy").contains(c);
        if (isVowel && vowel)
            continue;
        out += isVowel ? QChar(u'a') : c;
        vowel = isVowel;
    }
    return out;
}

// Missing and null fields read as empty, and a value that is not a string becomes its JSON text. A
// numeric id 7 therefore compares as "7" wherever ids are matched.
QString textOf(const Json& row, const char* key) {
    if (!row.is_object() || !row.contains(key) || row[key].is_null())
        return QString();
    return row[key].is_string() ? QString::fromStdString(row[key].get<std::string>())
                                : QString::fromStdString(row[key].dump());
}

qsizetype wordCount(const QString& text) {
    return splitOn(Pat::whiteSpace, platform::ecma::trim(text)).size();
}

QStringList userLines(const Conversation& conversation) {
    QStringList out;
    for (const ChatMessage& message : conversation)
        if (message.role() == QStringLiteral("user"))
            out.append(message.content());
    return out;
}

} // namespace

std::optional<QString> nameAsked(const QString& words, const QStringList& names) {
    const QRegularExpressionMatch m = firstMatch(Pat::nameAsk, words);
    if (!m.hasMatch())
        return std::nullopt;
    QString asked = (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2)).toLower();
    asked = platform::ecma::trim(removeAll(Pat::vagueLead, asked));
    if (has(Pat::vagueName, asked))
        return std::nullopt;
    const QString key = soundKey(asked);
    // A name with no a to z letter has no key and stops here, before the spelling comparison; the
    // check also makes key[0] valid below.
    if (key.isEmpty())
        return std::nullopt;
    // An exact spelling wins before sounds are compared, so an agent with a similar-sounding name
    // cannot make it ambiguous.
    for (const QString& name : names)
        if (name.toLower() == asked)
            return name;
    QStringList candidates;
    for (const QString& name : names) {
        const QString nameKey = soundKey(name);
        // An empty nameKey must be skipped: it has no first character, and startsWith accepts an
        // empty prefix.
        if (nameKey.isEmpty() || nameKey[0] != key[0])
            continue;
        // The heard key may run one character past the agent's, or be the start of it. "Pria" and
        // "Priya" both give "pra"; "Priyas" gives "pras", one longer, and still matches; "Sam"
        // matches "Samantha".
        if (nameKey == key || (key.startsWith(nameKey) && key.size() <= nameKey.size() + 1) ||
            nameKey.startsWith(key))
            candidates.append(name);
    }
    // Two matches count as none: "Sam" with both Samantha and Samir on the team names nobody.
    return candidates.size() == 1 ? std::optional<QString>(candidates.first()) : std::nullopt;
}

QString transferLine(const QString& name) {
    return QStringLiteral("Sure, let me pass you to ") + name + QStringLiteral(", who can help with that.");
}

// The arguments are taken by value so that they live in the coroutine frame across the co_await.
QCoro::Task<std::optional<HandOver>> transferByName(std::optional<AgentChoice> choice, QString latestMessage,
                                                    Conversation conversation, RankDescriptions rank) {
    if (!choice)
        co_return std::nullopt;
    const QString words = callerWords(latestMessage);
    QStringList names;
    for (const Json& agent : choice->team)
        names.append(textOf(agent, "name"));
    if (const std::optional<QString> name = nameAsked(words, names)) {
        QStringList earlier = userLines(conversation);
        earlier.removeAll(QString());
        // The conversation may already end with the latest message; it is dropped so that the
        // brief quotes only what came before.
        if (!earlier.isEmpty() && earlier.last() == platform::ecma::trim(latestMessage))
            earlier.removeLast();
        earlier = earlier.mid(qMax<qsizetype>(0, earlier.size() - 2));
        QString brief = QStringLiteral("The caller asked for ") + *name + QStringLiteral(" by name.");
        if (!earlier.isEmpty())
            brief += QStringLiteral(" Before that they said: \"") + earlier.join(u' ') + u'"';
        co_return HandOver{brief, *name};
    }
    const qsizetype count = wordCount(latestMessage);
    // Very short messages are not ranked, nor is a yes of up to six words once the conversation
    // has three messages, since it more likely answers a question than raises a new topic.
    if (count < 3 || (conversation.size() >= 3 && has(Pat::yes, latestMessage) && count <= 6) || !rank)
        co_return std::nullopt;
    std::vector<std::pair<QString, QString>> descriptions;
    for (const Json& agent : choice->team) {
        const QString when = platform::ecma::trim(textOf(agent, "transfer_when"));
        if (!when.isEmpty())
            descriptions.emplace_back(textOf(agent, "id"), when);
    }
    if (descriptions.empty())
        co_return std::nullopt;
    std::vector<std::pair<QString, double>> ranked;
    try {
        // Two results are requested because the runner-up is needed for the margin test.
        ranked = co_await rank(latestMessage, descriptions, 2);
    } catch (...) {
        // A ranking that cannot run (no embedding model) leaves the call with the current agent.
        co_return std::nullopt;
    }
    // The best score needs 0.42 and a lead of 0.1. Scores of 0.55 and 0.50 give no transfer, while
    // 0.55 and 0.40 do; a lone result only has to reach 0.42.
    if (ranked.empty() || ranked[0].second < 0.42 ||
        (ranked.size() > 1 && ranked[0].second - ranked[1].second < 0.1))
        co_return std::nullopt;
    for (const Json& agent : choice->team) {
        if (textOf(agent, "id") != ranked[0].first)
            continue;
        // A good score is not enough for a human agent: the caller must also have asked for a
        // person.
        if (textOf(agent, "handles") == QStringLiteral("human") && !has(Pat::personAsk, latestMessage))
            co_return std::nullopt;
        QStringList lastThree = userLines(conversation);
        lastThree = lastThree.mid(qMax<qsizetype>(0, lastThree.size() - 3));
        co_return HandOver{QStringLiteral("The caller said: \"") + lastThree.join(u' ') + u'"',
                           textOf(agent, "name")};
    }
    co_return std::nullopt;
}

} // namespace harlune
