/*
 * Rewrites the ASCII digits of a text as Persian ones and leaves identifiers and protected spans
 * in Latin form. persianDigits asks needsWork first, then cuts the text at the span marks: span
 * contents are copied without their marks, and the stretches between them go to persianDigitsRun.
 * That function copies the identifiers it finds and passes the gaps around them to
 * persianDigitsChars, which decides character by character. Everything is appended to one output
 * string, so the pieces have to be visited from left to right.
 */
#include "brenvik_app/l10n/persian_digits.h"

#include <QRegularExpression>

namespace brenvik {
namespace {

constexpr char16_t persianZero = u'\u06F0';

bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
bool isPersianDigit(QChar c) {
    return c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9;
}

// The whitespace of the patterns' own dialect (JavaScript's \s), which PCRE2's \s does not cover.
#define WS                                                                                                   \
    "\\t\\n\\x{0B}\\f\\r "                                                                                   \
    "\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"

// The quick test whether a text needs any work: an ASCII digit, an opening mark, or a Persian digit
// right before "%".
bool needsWork(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c) || c == QChar(spanOpen))
            return true;
        // The percent case counts because persianDigitsChars replaces "%" after a Persian digit
        // even when the text holds no ASCII digit.
        if (isPersianDigit(c) && i + 1 < text.size() && text.at(i + 1) == u'%')
            return true;
    }
    return false;
}

const QRegularExpression& identifierPattern() {
    // At one position the first alternative that matches wins, so the order matters: an e-mail
    // address is taken whole before the later forms can claim a part of it. "250p" reaches the
    // last alternative, which is how pence amounts get to persianDigitsRun.
    static const QRegularExpression pattern(QStringLiteral(
        // e-mail addresses
        "[^" WS "@\\x{2066}-\\x{2069}]+@[^" WS "@\\x{2066}-\\x{2069}]+"
        // a calling code inside a left-to-right isolate
        "|\\x{2066}\\+[0-9]{1,4}\\x{2069}"
        // IPv4 addresses
        "|(?<![0-9.])[0-9]{1,3}(?:\\.[0-9]{1,3}){3}(?![0-9.])"
        // links with a scheme or beginning with www.
        "|(?:[A-Za-z][A-Za-z0-9+.\\-]*://|www\\.)[^" WS "\\x{2066}-\\x{2069}]+"
        // a bare domain followed by a path
        "|(?<![A-Za-z0-9_.])[A-Za-z0-9\\-]+(?:\\.[A-Za-z0-9\\-]+)*\\.[A-Za-z]{2,}/[^" WS
        "\\x{2066}-\\x{2069}]*"
        // phone-number candidates
        "|(?<phone>\\+?[0-9][0-9 \\-()\\x{A0}]{5,}[0-9])"
        // identifiers holding at least one letter and one digit
        "|(?<![A-Za-z0-9_\\-])(?=[A-Za-z0-9_\\-]*[A-Za-z])(?=[A-Za-z0-9_\\-]*[0-9])[A-Za-z0-9_\\-]+"
        "(?![A-Za-z0-9_\\-])"));
    return pattern;
}

#undef WS

const QRegularExpression& pencePattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+p$"));
    return pattern;
}

// PCRE2 refuses to search text with a lone surrogate; matching runs on a copy where each lone surrogate is
// one U+FFFD, so every index stays the same.
QString matchableCopy(QStringView text) {
    QString copy = text.toString();
    for (qsizetype i = 0; i < copy.size(); ++i) {
        const QChar c = copy.at(i);
        // A valid pair is stepped over as a unit; otherwise its low half would be taken for a lone
        // surrogate on the next turn.
        if (c.isHighSurrogate() && i + 1 < copy.size() && copy.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            copy[i] = QChar(0xFFFD);
    }
    return copy;
}

int asciiDigitCount(QStringView text) {
    int count = 0;
    for (QChar c : text)
        count += isAsciiDigit(c) ? 1 : 0;
    return count;
}

} // namespace

QString latinSpan(QStringView value) {
    QString out;
    out.reserve(value.size() + 2);
    out.append(QChar(spanOpen));
    out.append(value);
    out.append(QChar(spanClose));
    return out;
}

void persianDigitsChars(QStringView source, qsizetype start, qsizetype end, QString& out) {
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = source.at(i);
        // The neighbours come from source, not from out, so a digit just outside [start, end)
        // still counts. "1,234.5" becomes "۱٬۲۳۴٫۵".
        const bool digitBefore =
            i > 0 && (isAsciiDigit(source.at(i - 1)) || isPersianDigit(source.at(i - 1)));
        const bool digitAfter = i + 1 < source.size() && isAsciiDigit(source.at(i + 1));
        if (isAsciiDigit(c)) {
            out.append(QChar(char16_t(persianZero + (c.unicode() - '0'))));
        } else if (c == u'.' && digitBefore && digitAfter) {
            out.append(QChar(u'\u066B'));
        } else if (c == u',' && digitBefore && digitAfter) {
            // A comma is a thousands sign only before exactly three digits: "1,234" changes it,
            // "1,23" and "1,2345" keep it.
            qsizetype run = 0;
            while (i + 1 + run < source.size() && isAsciiDigit(source.at(i + 1 + run)))
                ++run;
            out.append(run == 3 ? QChar(u'\u066C') : c);
        } else if (c == u'%' && digitBefore) {
            out.append(QChar(u'\u066A'));
        } else {
            out.append(c);
        }
    }
}

void persianDigitsRun(QStringView run, QString& out) {
    // Only the search uses the copy. Its length equals that of run, so the match positions are
    // valid in run, and the output keeps the original characters.
    const QString subject = run.isValidUtf16() ? run.toString() : matchableCopy(run);
    qsizetype last = 0;
    auto matches = identifierPattern().globalMatch(subject);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QStringView piece = run.sliced(match.capturedStart(), match.capturedLength());
        // A candidate counts as a phone number only with a leading "+" or "0" and at least seven
        // digits. "0123 456" stays Latin, while "2024-05-06" is rejected; last then stays where it
        // was, so the next gap converts those characters.
        if (match.capturedStart(u"phone") >= 0) {
            const bool leading = piece.startsWith(u'+') || piece.startsWith(u'0');
            if (!leading || asciiDigitCount(piece) < 7)
                continue;
        }
        persianDigitsChars(run, last, match.capturedStart(), out);
        if (pencePattern().match(piece).hasMatch()) {
            const QStringView amount = piece.chopped(1);
            persianDigitsChars(amount, 0, amount.size(), out);
            out.append(u" \u067E\u0646\u0633");
        } else {
            out.append(piece);
        }
        last = match.capturedEnd();
    }
    persianDigitsChars(run, last, run.size(), out);
}

QString persianDigits(const QString& text) {
    if (!needsWork(text))
        return text;
    QString out;
    out.reserve(text.size());
    const QStringView all(text);
    qsizetype position = 0;
    while (position < all.size()) {
        const qsizetype open = all.indexOf(QChar(spanOpen), position);
        persianDigitsRun(all.sliced(position, (open < 0 ? all.size() : open) - position), out);
        if (open < 0)
            break;
        // A span that is not closed runs to the end of the text. The runs on either side are
        // converted separately, so a "%" right after a span sees no digit before it and stays as
        // it is.
        const qsizetype close = all.indexOf(QChar(spanClose), open + 1);
        out.append(all.sliced(open + 1, (close < 0 ? all.size() : close) - open - 1));
        if (close < 0)
            break;
        position = close + 1;
    }
    return out;
}

} // namespace brenvik
