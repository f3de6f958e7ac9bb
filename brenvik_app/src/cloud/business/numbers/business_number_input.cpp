/*
 * Turns typed text into numbers in two steps. normalise() maps digits and separators to Latin ones
 * and strips the rest, then parseNumber() or parseInt() checks the result against a strict pattern
 * before converting it. Unreadable text gives an empty optional, so callers can tell it from a
 * typed zero.
 */
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"

#include <QRegularExpression>

#include <cmath>

namespace brenvik {

namespace {

const QRegularExpression& wholePattern() {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    return pattern;
}

const QRegularExpression& decimalPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return pattern;
}

} // namespace

QString BusinessNumberInput::normalise(const QString& text) {
    QString mapped;
    mapped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            mapped.append(QChar(u'0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669)
            mapped.append(QChar(u'0' + (u - 0x0660)));
        else if (u == 0x066B)
            mapped.append(QLatin1Char('.'));
        else if (u == 0x066C)
            mapped.append(QLatin1Char(','));
        else if (u != u'£')
            mapped.append(c);
    }
    // Trimming comes before the comma test because that pattern is anchored at the end: in "2,50 "
    // the blank would hide the decimal comma and the text would become 250.
    mapped = mapped.trimmed();
    // "2,50" is a price typed the European way, not 250; three digits after the comma stay thousands.
    static const QRegularExpression decimalComma(QStringLiteral(",([0-9]{1,2})$"));
    const QRegularExpressionMatch comma = decimalComma.match(mapped);
    if (comma.hasMatch())
        mapped[comma.capturedStart()] = QLatin1Char('.');
    // The commas left here are thousands marks: "1,234,50" is "1,234.50" by now and becomes
    // "1234.50".
    mapped.remove(QLatin1Char(','));

    QString out;
    out.reserve(mapped.size());
    for (qsizetype i = 0; i < mapped.size(); ++i) {
        if (!mapped[i].isSpace()) {
            out.append(mapped[i]);
            continue;
        }
        qsizetype next = i;
        while (next < mapped.size() && mapped[next].isSpace())
            ++next;
        // A blank between digits ("2 50") leaves the owner's meaning open, so it stays and the text reads as
        // no number; other blanks go.
        if (!out.isEmpty() && out.back().isDigit() && next < mapped.size() && mapped[next].isDigit())
            out.append(QLatin1Char(' '));
        // The loop's own increment then lands on the first character after the run of blanks.
        i = next - 1;
    }
    return out;
}

std::optional<double> BusinessNumberInput::parseNumber(const QString& text) {
    const QString normal = normalise(text);
    if (wholePattern().match(normal).hasMatch() || decimalPattern().match(normal).hasMatch()) {
        bool ok = false;
        const double value = normal.toDouble(&ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

std::optional<qint64> BusinessNumberInput::parseInt(const QString& text) {
    const QString normal = normalise(text);
    // Decimals are refused, not rounded: "2,50" normalises to "2.50" and gives none, while "1,200"
    // gives 1200.
    if (!wholePattern().match(normal).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = normal.toLongLong(&ok);
    if (!ok)
        return std::nullopt; // beyond 64 bits
    return value;
}

} // namespace brenvik
