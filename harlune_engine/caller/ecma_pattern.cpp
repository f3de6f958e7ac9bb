#include "harlune_engine/caller/ecma_pattern.h"

#include <cstring>

namespace harlune {

namespace {

// ECMAScript white space and line terminators, as the inside of a character class.
const QString kSpaceInside =
    QString::fromUtf16(u"\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                       u"\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");
// Everything else, as ranges (PCRE2 cannot negate a set inside a class).
const QString kNonSpaceInside = QString::fromUtf16(
    u"\\x{0}-\\x{8}\\x{E}-\\x{1F}\\x{21}-\\x{9F}\\x{A1}-\\x{167F}\\x{1681}-\\x{1FFF}\\x{200B}-\\x{2027}"
    u"\\x{202A}-\\x{202E}\\x{2030}-\\x{205E}\\x{2060}-\\x{2FFF}\\x{3001}-\\x{FEFE}\\x{FF00}-\\x{10FFFF}");
const QString kLineEnds = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

class Translator {
public:
    Translator(const QString& source, EcmaFlags flags)
        : _in(source)
        , _flags(flags) {}

    QString run() {
        while (_at < _in.size()) {
            const QChar c = _in[_at];
            if (c == u'\\')
                escape(false);
            else if (c == u'[')
                charClass();
            else if (c == u'.') {
                _out += _flags.dotAll ? QStringLiteral("[\\x{0}-\\x{10FFFF}]")
                                      : QStringLiteral("[^") + kLineEnds + u']';
                ++_at;
            } else if (c == u'$') {
                _out += _flags.multiline ? QStringLiteral("(?=[") + kLineEnds + QStringLiteral("]|\\z)")
                                         : QStringLiteral("\\z");
                ++_at;
            } else if (c == u'^') {
                _out += _flags.multiline ? QStringLiteral("(?<![^") + kLineEnds + QStringLiteral("])")
                                         : QStringLiteral("\\A");
                ++_at;
            } else {
                _out += c;
                ++_at;
            }
        }
        return _out;
    }

private:
    // \uXXXX or \u{X...}; false when the text is no such escape (it stays an identity escape).
    bool unicodeEscape(QString& into) {
        if (_at + 1 >= _in.size() || _in[_at + 1] != u'u')
            return false;
        bool hex = _at + 6 <= _in.size();
        for (int i = 2; hex && i < 6; ++i)
            hex = isHex(_in[_at + i]);
        if (hex) {
            into += QStringLiteral("\\x{") + _in.mid(_at + 2, 4) + u'}';
            _at += 6;
            return true;
        }
        if (_flags.unicode && _at + 2 < _in.size() && _in[_at + 2] == u'{') {
            const qsizetype close = _in.indexOf(u'}', _at + 3);
            if (close > _at + 3) {
                into += QStringLiteral("\\x{") + _in.mid(_at + 3, close - _at - 3) + u'}';
                _at = close + 1;
                return true;
            }
        }
        return false;
    }

    void escape(bool inClass) {
        QString& out = _out;
        if (_at + 1 >= _in.size()) {
            out += QStringLiteral("\\\\");
            ++_at;
            return;
        }
        if (unicodeEscape(out))
            return;
        const QChar next = _in[_at + 1];
        _at += 2;
        switch (next.unicode()) {
        case u's':
            out += inClass ? kSpaceInside : QStringLiteral("[") + kSpaceInside + u']';
            return;
        case u'S':
            out += inClass ? kNonSpaceInside : QStringLiteral("[") + kNonSpaceInside + u']';
            return;
        case u'b':
            out += inClass ? QStringLiteral("\\x{8}") : QStringLiteral("\\b");
            return;
        case u'0':
            out += QStringLiteral("\\x{0}");
            return;
        case u'/':
            out += u'/';
            return;
        case u'-':
            out += QStringLiteral("\\-");
            return;
        default:
            // Letters keep their meaning (\d \w \p{L} \x.. \n \t); other characters are literal in both.
            if (next.isLetterOrNumber())
                out += u'\\' + QString(next);
            else if (next.unicode() < 128)
                out += u'\\' + QString(next);
            else
                out += next;
        }
    }

    void charClass() {
        ++_at; // '['
        const bool negated = _at < _in.size() && _in[_at] == u'^';
        if (negated)
            ++_at;
        if (_at < _in.size() && _in[_at] == u']') {
            // [] never matches, [^] matches any character.
            _out += negated ? QStringLiteral("[\\x{0}-\\x{10FFFF}]") : QStringLiteral("(?!)");
            ++_at;
            return;
        }
        _out += negated ? QStringLiteral("[^") : QStringLiteral("[");
        while (_at < _in.size() && _in[_at] != u']') {
            const QChar c = _in[_at];
            if (c == u'\\') {
                escape(true);
            } else if (c == u'[') {
                _out += QStringLiteral("\\[");
                ++_at;
            } else {
                _out += c;
                ++_at;
            }
        }
        _out += u']';
        ++_at;
    }

    const QString& _in;
    EcmaFlags _flags;
    qsizetype _at = 0;
    QString _out;
};

} // namespace

QString EcmaFlags::letters() const {
    QString out;
    if (ignoreCase)
        out += u'i';
    if (multiline)
        out += u'm';
    if (dotAll)
        out += u's';
    if (unicode)
        out += u'u';
    return out;
}

QString pcreFromEcma(const QString& source, EcmaFlags flags) {
    return Translator(source, flags).run();
}

QRegularExpression compileEcma(const QString& source, EcmaFlags flags) {
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (flags.ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pcreFromEcma(source, flags), options);
}

namespace {

// Whether any UTF-16 unit is a surrogate, four units at a time: this runs before every pattern search, on
// texts of any length, and a surrogate is rare.
bool hasSurrogate(const QString& text) {
    const QChar* units = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 four = 0;
        std::memcpy(&four, units + i, sizeof four);
        // A lane is zero exactly where the unit is a surrogate (0xD800 to 0xDFFF).
        const quint64 lanes = (four & 0xF800F800F800F800ULL) ^ 0xD800D800D800D800ULL;
        if ((lanes - 0x0001000100010001ULL) & ~lanes & 0x8000800080008000ULL)
            return true;
    }
    for (; i < n; ++i)
        if (units[i].isSurrogate())
            return true;
    return false;
}

} // namespace

QString wellFormed(const QString& text) {
    if (!hasSurrogate(text) || QStringView(text).isValidUtf16())
        return text;
    // The rules search the same text many times. The text last mended is kept with its mended form: while it
    // is held here its characters cannot change (a writer gets a copy of its own), so the same data means the
    // same text.
    thread_local QString lastText;
    thread_local QString lastMended;
    if (text.constData() == lastText.constData() && text.size() == lastText.size())
        return lastMended;
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out[i];
        if (c.isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar(0xFFFD);
    }
    lastText = text;
    lastMended = out;
    return out;
}

} // namespace harlune
