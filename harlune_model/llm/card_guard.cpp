#include "harlune_model/llm/card_guard.h"

#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace harlune {
namespace {

// A word that stands for a digit (any case), or -1.
int digitOfWord(QStringView word) {
    static constexpr std::array<std::pair<const char16_t*, int>, 13> words{{{u"zero", 0},
                                                                            {u"oh", 0},
                                                                            {u"o", 0},
                                                                            {u"nought", 0},
                                                                            {u"one", 1},
                                                                            {u"two", 2},
                                                                            {u"three", 3},
                                                                            {u"four", 4},
                                                                            {u"five", 5},
                                                                            {u"six", 6},
                                                                            {u"seven", 7},
                                                                            {u"eight", 8},
                                                                            {u"nine", 9}}};
    if (word.size() > 6)
        return -1;
    for (const auto& [name, digit] : words) {
        const QStringView candidate(name);
        if (candidate.size() != word.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < word.size() && same; ++i) {
            char16_t c = word[i].unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            same = c == candidate[i].unicode();
        }
        if (same)
            return digit;
    }
    return -1;
}

bool isSeparator(QChar c) {
    return c == u'.' || c == u'-' || c == QChar(0x2013) || c == u',' || platform::ecma::isSpace(c);
}

bool allDigits(QStringView word) {
    for (QChar c : word)
        if (!platform::ecma::isDigit(c))
            return false;
    return true;
}

// A token is a whole ASCII word (as \b sees words) made only of digits, or a digit word. Appends its
// digits and returns true when it is one.
bool readToken(QStringView word, QString& digits) {
    if (allDigits(word)) {
        digits += word;
        return true;
    }
    const int digit = digitOfWord(word);
    if (digit < 0)
        return false;
    digits += QChar(u'0' + digit);
    return true;
}

// The whole run, else the first window of 19 down to 15 digits that is a card number. Prefix sums make
// each window's Luhn sum constant time, so a very long run costs linear time.
bool holdsCard(const QString& digits) {
    if (CardGuard::isCardNumber(digits))
        return true;
    const qsizetype count = digits.size();
    if (count < 15)
        return false;
    // plain[p % 2][k]: digits at positions < k with that parity; doubled likewise with Luhn doubling.
    std::vector<int> plain[2] = {std::vector<int>(count + 1, 0), std::vector<int>(count + 1, 0)};
    std::vector<int> doubled[2] = {std::vector<int>(count + 1, 0), std::vector<int>(count + 1, 0)};
    for (qsizetype k = 0; k < count; ++k) {
        const int value = digits[k].unicode() - u'0';
        const int twice = value * 2 > 9 ? value * 2 - 9 : value * 2;
        for (int parity = 0; parity < 2; ++parity) {
            const bool own = k % 2 == parity;
            plain[parity][k + 1] = plain[parity][k] + (own ? value : 0);
            doubled[parity][k + 1] = doubled[parity][k] + (own ? twice : 0);
        }
    }
    for (qsizetype n = 19; n >= 15; --n) {
        for (qsizetype i = 0; i + n <= count; ++i) {
            const QChar first = digits[i];
            if (first < u'2' || first > u'6')
                continue;
            const qsizetype end = i + n;
            // Digits at even distance from the window's last digit share its parity and count as they are.
            const int same = int((end - 1) % 2);
            const int sum = plain[same][end] - plain[same][i] + doubled[1 - same][end] - doubled[1 - same][i];
            if (sum % 10 == 0)
                return true;
        }
    }
    return false;
}

bool mayHoldDigits(const QString& text) {
    static const QRegularExpression quick(
        QStringLiteral("\\d|zero|one|two|three|four|five|six|seven|eight|nine"),
        QRegularExpression::CaseInsensitiveOption);
    return quick.match(text).hasMatch();
}

} // namespace

bool CardGuard::isCardNumber(QStringView digits) {
    const qsizetype n = digits.size();
    if (n < 15 || n > 19 || digits[0] < u'2' || digits[0] > u'6')
        return false;
    int sum = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const QChar c = digits[n - 1 - k];
        if (!platform::ecma::isDigit(c))
            return false;
        int value = c.unicode() - u'0';
        if (k % 2 == 1) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
    }
    return sum % 10 == 0;
}

QString CardGuard::scrub(const QString& text) {
    if (!mayHoldDigits(text))
        return text;
    // The runs of (?:\b(?:\d+|zero|oh|o|nought|one|...|nine)\b[\s.\-–,]*)+ , found by one linear scan
    // instead of a backtracking pattern so that any length of run is handled.
    QString out;
    qsizetype copied = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!platform::ecma::isWordChar(text[i])) {
            ++i;
            continue;
        }
        qsizetype wordEnd = i;
        while (wordEnd < n && platform::ecma::isWordChar(text[wordEnd]))
            ++wordEnd;
        QString digits;
        if (!readToken(QStringView(text).mid(i, wordEnd - i), digits)) {
            i = wordEnd;
            continue;
        }
        const qsizetype runStart = i;
        qsizetype runEnd = wordEnd;
        while (true) {
            qsizetype next = runEnd;
            while (next < n && isSeparator(text[next]))
                ++next;
            runEnd = next;
            if (next >= n || !platform::ecma::isWordChar(text[next]))
                break;
            qsizetype nextEnd = next;
            while (nextEnd < n && platform::ecma::isWordChar(text[nextEnd]))
                ++nextEnd;
            if (!readToken(QStringView(text).mid(next, nextEnd - next), digits))
                break;
            runEnd = nextEnd;
        }
        if (holdsCard(digits)) {
            out += QStringView(text).mid(copied, runStart - copied);
            out += QStringView(kRemoved);
            if (platform::ecma::isSpace(text[runEnd - 1]))
                out += u' ';
            copied = runEnd;
        }
        i = runEnd;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

bool CardGuard::hasCard(const QString& text) {
    return scrub(text) != text;
}

} // namespace harlune
