/*
 * Reads JSON text in place, one character position moving forward, and answers false at the first
 * thing the grammar forbids. A caller enters through object() or array() with a callback, and the
 * callback must consume exactly one value: by string() or number() when it wants the text, or by
 * value() to pass over it. String contents come back as raw slices of the input, which
 * jsonUnescaped() turns into a QString afterwards. After a false the position is wherever the
 * check failed, so the reader is not to be used further. Text after the last value is noticed only
 * through done().
 */
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace harlune::desk {

// Deeper nesting than any result holds counts as broken, so hostile lines cannot exhaust the stack.
inline constexpr int kDeepestResult = 256;

inline bool skimHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have four checked hex digits at `at`, as unit() ensures. Digits sort below
// letters in ASCII, so one comparison tells them apart, and `| 0x20` folds upper case to lower:
// for "00E9" the E gives 14, then 14 * 16 + 9 = 233.
inline unsigned skimHex4(const char* at) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = at[i];
        value = value * 16 + unsigned(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

// The text of a JSON string's contents (already checked).
inline QString jsonUnescaped(std::string_view raw, bool escaped) {
    // Without escapes the slice is already the text, so it is converted in one go.
    if (!escaped)
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    QString out;
    out.reserve(qsizetype(raw.size()));
    // `run` is where the stretch not yet copied begins. Whole stretches are converted at once,
    // which keeps the bytes of a multi-byte UTF-8 character together.
    size_t run = 0;
    size_t i = 0;
    const auto flush = [&] {
        if (i > run)
            out += QString::fromUtf8(raw.data() + run, qsizetype(i - run));
    };
    while (i < raw.size()) {
        if (raw[i] != '\\') {
            ++i;
            continue;
        }
        flush();
        // Reads past the backslash without a bounds check: string() accepts no slice that ends
        // inside an escape.
        const char kind = raw[i + 1];
        i += 2;
        switch (kind) {
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u':
            out += QChar(char16_t(skimHex4(raw.data() + i)));
            i += 4;
            break;
        // Quote, backslash and slash stand for themselves.
        default:
            out += QChar(kind);
            break;
        }
        run = i;
    }
    flush();
    return out;
}

// A strict reader over JSON text: everything it passes is checked as a full parser would (grammar, escapes,
// UTF-8), but only what the caller asks for is decoded. Result lines are long and many; this passes over
// them without building their tree.
class JsonSkim {
public:
    // Keeps bare pointers: the text must outlive the reader and every slice string() hands out.
    JsonSkim(const char* begin, const char* end)
        : _p(begin)
        , _end(end) {}

    const char* at() const { return _p; }
    bool peek(char c) {
        ws();
        return _p < _end && *_p == c;
    }
    // True when only white space is left. Without this check "{} x" would pass as a good object.
    bool done() {
        ws();
        return _p == _end;
    }
    // The first character of the next value, or 0 at the end.
    char head() {
        ws();
        return _p < _end ? *_p : '\0';
    }

    // Any value, checked and passed over.
    bool value(int depth) {
        ws();
        if (_p == _end)
            return false;
        switch (*_p) {
        case '{':
            // The depth grows by one per level, and object() and array() refuse once it exceeds
            // kDeepestResult, which bounds the recursion.
            return object(depth, [&](std::string_view, bool) { return value(depth + 1); });
        case '[':
            return array(depth, [&] { return value(depth + 1); });
        case '"': {
            std::string_view raw;
            bool escaped = false;
            return string(&raw, &escaped);
        }
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        // Anything else has to be a number; number() refuses a character that cannot start one.
        default:
            return number();
        }
    }

    // `member(key, escaped)` reads the value at the reader's position.
    template <typename Member>
    bool object(int depth, Member member) {
        if (depth > kDeepestResult || !peek('{'))
            return false;
        ++_p;
        // The empty object is settled here, so the loop can demand a key after each comma and
        // {"a":1,} fails.
        if (peek('}')) {
            ++_p;
            return true;
        }
        for (;;) {
            std::string_view key;
            bool escaped = false;
            ws();
            if (!string(&key, &escaped) || !peek(':'))
                return false;
            ++_p;
            ws();
            // The key is still raw: when `escaped` is set it must go through jsonUnescaped()
            // before it is compared with a name. A false from the callback ends the whole read,
            // not just this member.
            if (!member(key, escaped))
                return false;
            ws();
            if (_p == _end)
                return false;
            const char next = *_p++;
            if (next == '}')
                return true;
            if (next != ',')
                return false;
        }
    }

    // `item()` reads the value at the reader's position.
    template <typename Item>
    bool array(int depth, Item item) {
        if (depth > kDeepestResult || !peek('['))
            return false;
        ++_p;
        // As in object(), the empty case is handled apart so that [1,] fails in the loop, where
        // item() meets the bracket.
        if (peek(']')) {
            ++_p;
            return true;
        }
        for (;;) {
            ws();
            if (!item())
                return false;
            ws();
            if (_p == _end)
                return false;
            const char next = *_p++;
            if (next == ']')
                return true;
            if (next != ',')
                return false;
        }
    }

    // A string at the position; `raw` is its contents between the quotes.
    bool string(std::string_view* raw, bool* escaped) {
        if (_p == _end || *_p != '"')
            return false;
        const char* start = ++_p;
        *escaped = false;
        while (_p < _end) {
            // Jumps over the plain bulk; what follows handles the one character that may need
            // care, then the loop tries the fast run again.
            plainRun();
            if (_p == _end)
                break;
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                *raw = std::string_view(start, size_t(_p - start));
                ++_p;
                return true;
            }
            // Control characters may stand in a JSON string only as escapes, so a raw tab or line
            // break fails.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                *escaped = true;
                if (!escape())
                    return false;
            } else if (c < 0x80) {
                ++_p;
            } else if (!utf8()) {
                return false;
            }
        }
        return false;
    }

    bool number() {
        const char* start = _p;
        if (_p < _end && *_p == '-')
            ++_p;
        if (_p == _end)
            return false;
        // A leading zero stands alone: "01" reads as 0 and leaves the 1, which the enclosing
        // object or array then rejects because it is neither a comma nor a closing bracket.
        if (*_p == '0') {
            ++_p;
        } else if (*_p >= '1' && *_p <= '9') {
            digits();
        } else {
            return false;
        }
        if (_p < _end && *_p == '.') {
            ++_p;
            // A point or an exponent needs at least one digit after it, so "1." and "2e+" fail.
            if (!digits())
                return false;
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-'))
                ++_p;
            if (!digits())
                return false;
        }
        return _p > start;
    }

private:
    // Passes over plain ASCII eight bytes at a time: most of a line is the words of its turns.
    void plainRun() {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        // Only whole blocks of eight are loaded, so nothing beyond _end is read; string() takes
        // the last few bytes singly. memcpy is used because _p may have any alignment.
        while (_end - _p >= 8) {
            std::uint64_t v;
            std::memcpy(&v, _p, 8);
            const std::uint64_t quote = v ^ (ones * '"');
            const std::uint64_t slash = v ^ (ones * '\\');
            // A byte's high bit ends up set when the byte is a quote, a backslash, below 0x20 or
            // not ASCII. XOR turns a sought character into zero, and subtracting one from zero
            // sets the high bit. A borrow can mark a neighbour wrongly, but only when a true hit
            // sits in the same block, so the yes or no for the block is exact.
            const std::uint64_t stop =
                ((quote - ones) & ~quote) | ((slash - ones) & ~slash) | ((v - ones * 0x20) & ~v) | v;
            if (stop & highs)
                return;
            _p += 8;
        }
    }
    void ws() {
        while (_p < _end && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r'))
            ++_p;
    }
    bool word(std::string_view expected) {
        if (size_t(_end - _p) < expected.size() || std::string_view(_p, expected.size()) != expected)
            return false;
        _p += expected.size();
        return true;
    }
    bool digits() {
        const char* start = _p;
        while (_p < _end && *_p >= '0' && *_p <= '9')
            ++_p;
        return _p > start;
    }
    // At a backslash: one escape, with \u surrogates only in pairs.
    bool escape() {
        if (_end - _p < 2)
            return false;
        const char kind = _p[1];
        if (kind == 'u') {
            if (!unit())
                return false;
            // unit() has moved past the escape, so its four digits are the last four characters.
            const unsigned first = skimHex4(_p - 4);
            if (first >= 0xDC00 && first <= 0xDFFF)
                return false;
            if (first >= 0xD800 && first <= 0xDBFF) {
                if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u' || !unit())
                    return false;
                const unsigned second = skimHex4(_p - 4);
                return second >= 0xDC00 && second <= 0xDFFF;
            }
            return true;
        }
        if (std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos)
            return false;
        _p += 2;
        return true;
    }
    // "\uXXXX" at the position.
    bool unit() {
        if (_end - _p < 6)
            return false;
        for (int i = 2; i < 6; ++i)
            if (!skimHexDigit(_p[i]))
                return false;
        _p += 6;
        return true;
    }
    // One multi-byte UTF-8 sequence: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool utf8() {
        const auto lead = static_cast<unsigned char>(*_p);
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Leads 0xC0 and 0xC1 are left out because they could only encode ASCII in overlong form.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            // `low` and `high` narrow the second byte alone: after 0xE0 a smaller one would be
            // overlong, after 0xED a larger one would be a surrogate.
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The lead and its `more` followers must all be there: with more = 2, three bytes have to
        // remain.
        if (_end - _p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(_p[i]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
                return false;
        }
        _p += more + 1;
        return true;
    }

    const char* _p;
    const char* _end;
};

} // namespace harlune::desk
