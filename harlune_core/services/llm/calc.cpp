/*
 * Evaluates a typed sum and formats the result. evaluate strips currency signs, commas and spaces,
 * turns times signs into *, and rejects any other character before the parser sees the text. The
 * parser then works by precedence: expr handles + and -, term handles * and /, and factor handles
 * signs, brackets and numbers. A failure at any level travels up as an empty optional.
 */
#include "harlune_core/services/llm/calc.h"

#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <cmath>

namespace harlune {

namespace {

// A recursive-descent parser over one cleaned expression.
class Parser {
public:
    explicit Parser(const QString& text)
        : _text(text) {}

    std::optional<double> whole() {
        const std::optional<double> value = expr();
        // Text left over means failure: "2)" parses a 2 but stops before the bracket.
        if (!value || _at != _text.size())
            return std::nullopt;
        return value;
    }

private:
    bool next(QChar c) const { return _at < _text.size() && _text[_at] == c; }

    std::optional<double> expr() {
        std::optional<double> value = term();
        if (!value)
            return std::nullopt;
        // The loop works from left to right, so 10-4-3 is 3 and not 9.
        while (next(u'+') || next(u'-')) {
            const bool plus = _text[_at++] == u'+';
            const std::optional<double> right = term();
            if (!right)
                return std::nullopt;
            *value = plus ? *value + *right : *value - *right;
        }
        return value;
    }

    std::optional<double> term() {
        std::optional<double> value = factor();
        if (!value)
            return std::nullopt;
        while (next(u'*') || next(u'/')) {
            const bool times = _text[_at++] == u'*';
            const std::optional<double> right = factor();
            // Division by zero ends the whole evaluation, so no infinity gets into a total.
            if (!right || (!times && *right == 0))
                return std::nullopt;
            *value = times ? *value * *right : *value / *right;
        }
        return value;
    }

    std::optional<double> factor() {
        // Calls itself for the operand, so signs can follow an operator or each other: 2*-3 is -6
        // and --2 is 2.
        if (next(u'+') || next(u'-')) {
            const bool minus = _text[_at++] == u'-';
            const std::optional<double> value = factor();
            if (!value)
                return std::nullopt;
            return minus ? -*value : *value;
        }
        if (next(u'(')) {
            ++_at;
            const std::optional<double> value = expr();
            if (!value || !next(u')'))
                return std::nullopt;
            ++_at;
            return value;
        }
        static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?|\\.\\d+"));
        // Anchored, so the number has to start exactly at the current position instead of further
        // along. ".5" is accepted; "5." reads as 5 and the leftover dot fails in whole().
        const auto match = number.match(_text, _at, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return std::nullopt;
        _at += match.capturedLength(0);
        return match.captured(0).toDouble();
    }

    // Only a reference, so the text has to outlive the parser, as the local in evaluate does.
    const QString& _text;
    qsizetype _at = 0;
};

} // namespace

std::optional<double> Calc::evaluate(const QString& expression) {
    QString text;
    text.reserve(expression.size());
    for (const QChar c : expression) {
        if (c == u'£' || c == u'$' || c == u'€' || c == u',' || platform::ecma::isSpace(c))
            continue;
        // "£1,200 x 2" arrives at the parser as "1200*2" and gives 2400.
        text += (c == u'x' || c == u'×') ? QChar(u'*') : c;
    }
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (!platform::ecma::isDigit(c) && !QStringLiteral(".+-*/()").contains(c))
            return std::nullopt;
    Parser parser(text);
    return parser.whole();
}

QString Calc::format(double value) {
    // 19.0 gives "19" and 2.5 gives "2.50". The test is on the unrounded value, so 2.999 gives
    // "3.00".
    if (value == std::round(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

} // namespace harlune
