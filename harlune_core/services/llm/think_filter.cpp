/*
 * Removes reasoning between think tags from model text, either from a whole string at once or
 * piece by piece as it streams in. For streaming, append() adds to _raw and runs scan(), which
 * moves _scanned forward, flips _inside at each tag it finds and hands the text between blocks to
 * addVisible(). text() then joins this finished part with whatever is still undecided at the end,
 * so it can be read after each piece.
 */
#include "harlune_core/services/llm/think_filter.h"

#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

const QString kOpen = QStringLiteral("<think>");
const QString kClose = QStringLiteral("</think>");

// The first closing tag after an opening one ends the block, so blocks do not nest. An opening tag
// without a close ends the loop and stays in the result with all that follows it.
QString removeBlocks(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (true) {
        const qsizetype open = text.indexOf(kOpen, at);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(kClose, open + kOpen.size());
        if (close < 0)
            break;
        out += QStringView(text).mid(at, open - at);
        at = close + kClose.size();
    }
    out += QStringView(text).mid(at);
    return out;
}

// Length of the longest end of `text` (after `from`) that is the beginning of `tag` but not all of it.
qsizetype partialTagAtEnd(const QString& text, qsizetype from, const QString& tag) {
    // A whole tag was already ruled out by the caller's search, so one character less is the most
    // that can match. For "a <th" the result is 3.
    const qsizetype longest = std::min<qsizetype>(tag.size() - 1, text.size() - from);
    for (qsizetype n = longest; n > 0; --n) {
        if (QStringView(text).right(n) == QStringView(tag).left(n))
            return n;
    }
    return 0;
}

} // namespace

QString stripThink(const QString& text) {
    QString out = removeBlocks(text);
    const qsizetype open = out.indexOf(kOpen);
    if (open >= 0)
        out.truncate(open);
    return platform::ecma::trim(out);
}

QString stripThinkBlocks(const QString& text) {
    return platform::ecma::trim(removeBlocks(text));
}

void ThinkFilter::append(const QString& piece) {
    if (piece.isEmpty())
        return;
    _raw += piece;
    if (!_leadingDone) {
        while (_leading < _raw.size() && platform::ecma::isSpace(_raw.at(_leading)))
            ++_leading;
        _leadingDone = _leading < _raw.size();
    }
    scan();
}

void ThinkFilter::scan() {
    while (_scanned < _raw.size()) {
        if (!_inside) {
            const qsizetype open = _raw.indexOf(kOpen, _scanned);
            if (open < 0) {
                // A possible start of a tag is held back and scanned again with the next piece;
                // shown as final, it could not be taken out once the tag completes.
                const qsizetype safeEnd = _raw.size() - partialTagAtEnd(_raw, _scanned, kOpen);
                addVisible(QStringView(_raw).mid(_scanned, safeEnd - _scanned));
                _scanned = safeEnd;
                return;
            }
            addVisible(QStringView(_raw).mid(_scanned, open - _scanned));
            _sawThink = true;
            _inside = true;
            _openAt = open;
            _scanned = open + kOpen.size();
        } else {
            const qsizetype close = _raw.indexOf(kClose, _scanned);
            if (close < 0) {
                // Keeps the last 7 characters in reach, so a closing tag split between two pieces
                // is still found. The max stops the position from moving back into the opening
                // tag.
                _scanned = std::max(_scanned, _raw.size() - (kClose.size() - 1));
                return;
            }
            _inside = false;
            _openAt = -1;
            _scanned = close + kClose.size();
        }
    }
}

void ThinkFilter::addVisible(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && platform::ecma::isSpace(text.at(end - 1)))
        --end;
    qsizetype begin = 0;
    if (_visible.isEmpty()) {
        while (begin < end && platform::ecma::isSpace(text.at(begin)))
            ++begin;
    }
    if (begin < end) {
        // White space is added once more text follows it: " Hi " and then "there " give "Hi
        // there", with one space still waiting.
        _visible += _pendingSpace;
        _pendingSpace.clear();
        _visible += text.mid(begin, end - begin);
    }
    if (!_visible.isEmpty())
        _pendingSpace += text.mid(std::max(end, begin));
}

QString ThinkFilter::text() const {
    if (_inside) {
        if (_unfinished == Unfinished::cut)
            return _visible;
        return platform::ecma::trim(_visible + _pendingSpace + _raw.mid(_openAt));
    }
    // These differ while scan() holds back a possible tag start. That start is shown for now, so
    // the visible text can get shorter when the tag completes.
    if (_scanned == _raw.size())
        return _visible;
    // A tag may be starting at the very end: decide by the plain rule.
    return platform::ecma::trim(_visible + _pendingSpace + _raw.mid(_scanned));
}

QString ThinkFilter::rawTrimmedLeft() const {
    return _raw.mid(_leading);
}

qsizetype ThinkFilter::rawTrimmedLeftSize() const {
    return _raw.size() - _leading;
}

} // namespace harlune
