/*
 * Decides whether two names are alike, first by the spelling of their words and then by their
 * sound. Both names are split into folded words, and one pair of words within the allowed edit
 * distance is enough. Only if none is found are the sound keys of the words and of the whole names
 * compared.
 */
#include "harlune_model/text/names_match.h"

#include "harlune_model/text/fold_text.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace harlune {

namespace {

// The folded runs of the letters a to z with at least 3 letters.
QStringList tokensOf(const QString& name) {
    QStringList tokens;
    QString current;
    // The added space ends the last word, which would otherwise never be stored.
    const QString folded = foldText(name) + QLatin1Char(' ');
    for (const QChar letter : folded) {
        if (letter >= u'a' && letter <= u'z') {
            current.append(letter);
            continue;
        }
        if (current.size() >= 3)
            tokens.append(current);
        current.clear();
    }
    return tokens;
}

QSet<QString> soundKeysOf(const QString& name, const QStringList& tokens) {
    QSet<QString> keys;
    for (const QString& token : tokens) {
        const QString key = soundKey(token);
        if (key.size() >= 2)
            keys.insert(key);
    }
    // A name written in two words and the same name written as one give the same key.
    const QString whole = soundKey(name);
    // "Ann-Marie" and "Annmarie" both give "nmr" here.
    if (whole.size() >= 3)
        keys.insert(whole);
    return keys;
}

} // namespace

int editDistance(const QString& a, const QString& b) {
    // Two rows are enough: previous holds the distances for one letter of a fewer than row.
    std::vector<int> previous(b.size() + 1);
    std::vector<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitute = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, substitute});
        }
        std::swap(previous, row);
    }
    // After the swap the finished row is in previous; with an empty a it still holds the starting
    // row, giving b's length.
    return previous[b.size()];
}

bool namesMatch(const QString& stored, const QString& said) {
    const QStringList storedTokens = tokensOf(stored);
    const QStringList saidTokens = tokensOf(said);
    for (const QString& mine : storedTokens) {
        // "jon" allows one edit and so accepts "john".
        const int allowed = mine.size() >= 5 ? 2 : 1;
        for (const QString& theirs : saidTokens)
            if (mine == theirs || editDistance(mine, theirs) <= allowed)
                return true;
    }
    const QSet<QString> saidKeys = soundKeysOf(said, saidTokens);
    for (const QString& mine : soundKeysOf(stored, storedTokens))
        for (const QString& theirs : saidKeys)
            if (mine == theirs || (mine.size() >= 4 && editDistance(mine, theirs) <= 1))
                return true;
    return false;
}

} // namespace harlune
