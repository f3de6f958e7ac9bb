/*
 * Ranks tool bindings by the words they share with a question and keeps the best few. pick reads
 * the question twice: without common words for matching, and with them to spot phrases such as
 * "how many" that turn into hints. score weighs both sets against one binding. Question and tool
 * texts pass through the same words and stem, so a stem need not be a real word. looksMultiStep
 * tests the raw text and takes no part in the ranking.
 */
#include "harlune_core/services/llm/tool_selector.h"

#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

const QSet<QString>& commonWords() {
    static const QSet<QString> words = {"the",   "and",  "for",  "with", "from",   "that",  "this",  "what",
                                        "which", "give", "show", "tell", "please", "can",   "you",   "all",
                                        "any",   "how",  "many", "much", "are",    "there", "about", "into",
                                        "have",  "has",  "get",  "list", "me",     "my",    "our"};
    return words;
}

// Common words stay in, because "get" and "list" count as common and yet are verbs the hints look
// for in tool names.
QSet<QString> nameWords(const ToolBinding& binding) {
    QString name = binding.tool.name();
    name.replace(u'_', u' ');
    return ToolSelector::words(name, true);
}

} // namespace

QSet<QString> ToolSelector::words(const QString& text, bool keepCommon) {
    static const QRegularExpression notWord(QStringLiteral("[^\\p{L}\\p{N}]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> result;
    for (const QString& piece : text.toLower().split(notWord, Qt::SkipEmptyParts)) {
        if (piece.size() < 2)
            continue;
        // The check comes before stemming, so "list" is dropped while "lists" passes and is stored
        // as "list".
        if (!keepCommon && commonWords().contains(piece))
            continue;
        result.insert(stem(piece));
    }
    return result;
}

// The first rule that fits wins: "queries" gives "query", "listing" gives "list", "boxes" gives
// "box". "databases" is kept out of the "es" rule by its "ses" and loses only the "s".
QString ToolSelector::stem(const QString& word) {
    const qsizetype n = word.size();
    if (n >= 5 && word.endsWith(QLatin1String("ies")))
        return word.left(n - 3) + u'y';
    if (n >= 5 && word.endsWith(QLatin1String("ing")))
        return word.left(n - 3);
    if (n >= 4 && word.endsWith(QLatin1String("es")) && !word.endsWith(QLatin1String("ses")))
        return word.left(n - 2);
    if (n <= 3)
        return word;
    if (word.endsWith(u's') && !word.endsWith(QLatin1String("ss")))
        return word.left(n - 1);
    return word;
}

// Makes up for rough stems and typing slips: "invoices" is cut to "invoic", which is still near
// "invoice".
bool ToolSelector::near(const QString& a, const QString& b) {
    if (a.size() < 4 || b.size() < 4)
        return false;
    const qsizetype gap = std::abs(a.size() - b.size());
    // The longer word may add at most two characters: "count" is near "counter" but not
    // "discount".
    if (a.contains(b) || b.contains(a))
        return gap < 3;
    if (gap > 1)
        return false;
    const QString& longer = a.size() >= b.size() ? a : b;
    const QString& shorter = a.size() >= b.size() ? b : a;
    qsizetype i = 0;
    qsizetype j = 0;
    int differences = 0;
    while (i < longer.size() && j < shorter.size()) {
        if (longer[i] == shorter[j]) {
            ++i;
            ++j;
            continue;
        }
        if (++differences > 1)
            return false;
        // With equal lengths a letter was replaced, so both sides advance; otherwise the longer
        // word holds an extra letter and advances alone. "invoice" against "invoce" differs once
        // and passes, "lsit" against "list" differs twice and fails.
        if (longer.size() == shorter.size()) {
            ++i;
            ++j;
        } else {
            ++i;
        }
    }
    differences += int((longer.size() - i) + (shorter.size() - j));
    return differences <= 1;
}

// For "How many invoices are open?" a read-only count_invoices gets 4 for "invoic", 1.5 for the
// hint "count" and 0.25 for being read-only: 5.75 from its name alone.
double ToolSelector::score(const QSet<QString>& questionWords, const QSet<QString>& hints,
                           const ToolBinding& binding) {
    const QSet<QString> names = nameWords(binding);
    const QSet<QString> titles = words(binding.tool.title().value_or(QString()));
    const QSet<QString> descriptions = words(binding.tool.description().left(300));
    const QSet<QString> servers = words(binding.serverName);
    double score = 0;
    for (const QString& word : questionWords) {
        if (names.contains(word)) {
            score += 4;
        } else {
            for (const QString& name : names) {
                if (near(word, name)) {
                    score += 3;
                    break;
                }
            }
        }
        if (titles.contains(word))
            score += 2;
        if (descriptions.contains(word))
            score += 1;
        if (servers.contains(word))
            score += 0.5;
    }
    for (const QString& hint : hints)
        if (names.contains(hint))
            score += 1.5;
    // Without the test for a positive score, every read-only tool would pass the filter in pick.
    if (score > 0 && binding.tool.readOnly())
        score += 0.25;
    return score;
}

ToolBindings ToolSelector::pick(const QString& question, const ToolBindings& bindings, int limit) {
    const QSet<QString> questionWords = words(question);
    const QSet<QString> all = words(question, true);
    // score looks hints up among stemmed name words without stemming them, so each literal added
    // here must already be a stem.
    QSet<QString> hints;
    bool listish = all.contains(QStringLiteral("show")) || all.contains(QStringLiteral("all"));
    for (const QString& word : all)
        listish = listish || word == QLatin1String("list") || near(word, QStringLiteral("list"));
    if (listish)
        hints << QStringLiteral("list") << QStringLiteral("query");
    if ((all.contains(QStringLiteral("how")) && all.contains(QStringLiteral("many"))) ||
        all.contains(QStringLiteral("count")) || all.contains(QStringLiteral("number")))
        hints << QStringLiteral("count") << QStringLiteral("query");
    if (all.contains(QStringLiteral("get")) || all.contains(QStringLiteral("find")) ||
        all.contains(QStringLiteral("detail")))
        hints << QStringLiteral("get") << QStringLiteral("find") << QStringLiteral("search");

    std::vector<std::pair<ToolBindingPtr, double>> scored;
    scored.reserve(bindings.size());
    for (const ToolBindingPtr& binding : bindings)
        scored.emplace_back(binding, score(questionWords, hints, *binding));
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    ToolBindings result;
    for (const auto& [binding, value] : scored) {
        if (int(result.size()) >= limit)
            break;
        // A hint can carry a tool by itself: "show all" leaves no question words, yet list_orders
        // scores 1.5.
        if (value > 0)
            result.push_back(binding);
    }
    return result;
}

bool looksMultiStep(const QString& question) {
    if (question.size() < 71)
        return false;
    // Whole words only, in any case: "step" matches but "steps" does not, while "summar" takes any
    // ending.
    static const QRegularExpression steps(
        QStringLiteral("\\b(and then|each|every|report|compare|plan|step|for all|both|summar\\w*)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return steps.match(question).hasMatch();
}

} // namespace harlune
