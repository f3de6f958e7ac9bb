#include "brenvik_app/src/json_object_in.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace brenvik {

namespace {

// Deeper than any answer a model gives for a form: such an object is hostile and is passed over whole.
constexpr int kMaxObjectDepth = 64;

// Where every brace closes and how deep its object nests, for all braces at once in one pass from the end,
// so that trying each brace of a nested answer costs no fresh scan. Each brace is read as a scan starting
// on it would read it: outside any string, whatever quotes came before.
class BraceIndex {
public:
    explicit BraceIndex(const QString& text);

    // The brace closing the one at `start`; -1 when none does.
    qsizetype endOf(qsizetype start) const { return _close[start + 1]; }
    // Levels of objects in the one at `start`, itself included.
    int depthOf(qsizetype start) const { return _depth[start + 1] + 1; }

private:
    // For a scan outside any string from each position: the first brace that closes more than it opened
    // (-1 when none does), and the deepest nesting of objects met before it.
    std::vector<qsizetype> _close;
    std::vector<int> _depth;
};

BraceIndex::BraceIndex(const QString& text)
    : _close(std::size_t(text.size()) + 1, -1)
    , _depth(std::size_t(text.size()) + 1, 0) {
    // The same for a scan inside a string, and for one on the character after a backslash in a string; only
    // the next position's values are needed.
    qsizetype closeInString = -1;
    qsizetype closeEscaped = -1;
    int depthInString = 0;
    int depthEscaped = 0;
    for (qsizetype p = text.size() - 1; p >= 0; --p) {
        const char16_t c = text[p].unicode();
        const std::size_t next = std::size_t(p) + 1;
        // The escaped character is skipped: the string goes on after it.
        const qsizetype escapedClose = closeInString;
        const int escapedDepth = depthInString;
        qsizetype stringClose = closeInString;
        int stringDepth = depthInString;
        if (c == u'\\') {
            stringClose = closeEscaped;
            stringDepth = depthEscaped;
        } else if (c == u'"') {
            stringClose = _close[next];
            stringDepth = _depth[next];
        }
        qsizetype outsideClose = _close[next];
        int outsideDepth = _depth[next];
        if (c == u'"') {
            outsideClose = closeInString;
            outsideDepth = depthInString;
        } else if (c == u'}') {
            outsideClose = p;
            outsideDepth = 0;
        } else if (c == u'{') {
            const qsizetype inner = _close[next];
            outsideClose = inner < 0 ? -1 : _close[std::size_t(inner) + 1];
            outsideDepth = std::max(_depth[next] + 1, inner < 0 ? 0 : _depth[std::size_t(inner) + 1]);
        }
        closeEscaped = escapedClose;
        depthEscaped = escapedDepth;
        closeInString = stringClose;
        depthInString = stringDepth;
        _close[std::size_t(p)] = outsideClose;
        _depth[std::size_t(p)] = outsideDepth;
    }
}

} // namespace

qsizetype objectEnd(const QString& text, qsizetype start) {
    return BraceIndex(text).endOf(start);
}

Json jsonObjectIn(const QString& answer) {
    QString text = answer;
    text.replace(QChar(0x201C), QLatin1Char('"')).replace(QChar(0x201D), QLatin1Char('"'));
    static const QRegularExpression fence(QStringLiteral("```(?:json|JSON)?\\s*([\\s\\S]*?)```"));
    if (const auto match = fence.match(text);
        match.hasMatch() && match.captured(1).contains(QLatin1Char('{')))
        text = match.captured(1);
    // Trailing commas found once for the whole text; a candidate's own are those inside it.
    static const QRegularExpression trailingComma(QStringLiteral(",(\\s*[}\\]])"));
    std::vector<qsizetype> commas;
    for (auto matches = trailingComma.globalMatch(text); matches.hasNext();)
        commas.push_back(matches.next().capturedStart());
    QString withoutCommas = text;
    for (auto comma = commas.rbegin(); comma != commas.rend(); ++comma)
        withoutCommas.remove(*comma, 1);
    const auto commasBefore = [&commas](qsizetype at) {
        return qsizetype(std::lower_bound(commas.begin(), commas.end(), at) - commas.begin());
    };

    const BraceIndex braces(text);
    for (qsizetype start = text.indexOf(QLatin1Char('{')); start >= 0;) {
        const qsizetype end = braces.endOf(start);
        if (end < 0)
            break;
        if (braces.depthOf(start) > kMaxObjectDepth) {
            start = text.indexOf(QLatin1Char('{'), end + 1);
            continue;
        }
        if (const auto parsed = platform::parseJson(QStringView(text).mid(start, end - start + 1).toUtf8());
            parsed && parsed->is_object())
            return *parsed;
        const qsizetype from = commasBefore(start);
        const qsizetype removed = commasBefore(end) - from;
        if (removed > 0) {
            const QStringView second =
                QStringView(withoutCommas).mid(start - from, end - start + 1 - removed);
            if (const auto parsed = platform::parseJson(second.toUtf8()); parsed && parsed->is_object())
                return *parsed;
        }
        start = text.indexOf(QLatin1Char('{'), start + 1);
    }
    throw ReceiptParseException();
}

} // namespace brenvik
