/*
 * Cuts a reply that arrives in fragments into sentences and markers, in the order they were
 * written. feed() appends to _pending and cut() scans it, handing out what is certainly complete
 * and keeping the rest for the next call. markerAt() decides whether a "[" is a marker, may still
 * become one or is plain text. finish() runs the same scan with nothing more to wait for, then
 * resets the object; without it the next reply would start with the old remainder and without its
 * early first piece.
 */
#include "harlune_voice_agent/reply/reply_pieces.h"

#include <QStringView>

#include <array>

namespace harlune::voice {

namespace {

enum class MarkerMatch { none, partial, whole };

// piece and length count only when match is whole; length covers both brackets, so the scan can
// step over the marker.
struct MarkerFound {
    MarkerMatch match = MarkerMatch::none;
    ReplyPiece piece;
    qsizetype length = 0;
};

// Whether `rest` (from a "[") is, or could still become, "[" + head + FIELDS + "]" where FIELDS holds
// `fields` non-empty-first parts split by "|" (the last part may be empty).
MarkerFound markerWithFields(QStringView rest, QStringView head, int fields) {
    MarkerFound found;
    // Too short to hold the head: "[vo" may still become "[voice:", "[vx" cannot.
    if (rest.size() < head.size()) {
        found.match = head.startsWith(rest) ? MarkerMatch::partial : MarkerMatch::none;
        return found;
    }
    if (!rest.startsWith(head))
        return found;
    QStringList parts{QString()};
    for (qsizetype i = head.size(); i < rest.size(); ++i) {
        // The closing "]" must be within the first 200 characters. This bounds how long an
        // unclosed "[" can hold speech back.
        if (i >= ReplyPieces::longestMarker)
            return found;
        const QChar c = rest[i];
        if (c == u']') {
            // For the voice marker, "[voice:amy|Lea]" gives text "amy", name "Lea" and length 15.
            // "[voice:amy]" has one part instead of two and "[voice:|Lea]" has an empty first one,
            // so both stay plain text.
            if (parts.size() != fields || parts.first().isEmpty())
                return found;
            found.match = MarkerMatch::whole;
            found.length = i + 1;
            found.piece.text = parts.first();
            if (fields > 1)
                found.piece.name = parts[1];
            return found;
        }
        // Neither may stand inside a marker, so the "[" is given up as text at once instead of
        // waiting for a "]".
        if (c == u'[' || c == u'\n')
            return found;
        if (c == u'|') {
            if (parts.size() >= fields)
                return found;
            parts.append(QString());
            continue;
        }
        parts.last().append(c);
    }
    found.match = rest.size() < ReplyPieces::longestMarker ? MarkerMatch::partial : MarkerMatch::none;
    return found;
}

MarkerFound markerAt(QStringView rest) {
    static const QString hangup = QStringLiteral("[hangup]");
    MarkerFound found;
    if (rest.startsWith(hangup)) {
        found.match = MarkerMatch::whole;
        found.length = hangup.size();
        found.piece.kind = ReplyPiece::Kind::hangup;
        return found;
    }
    if (QStringView(hangup).startsWith(rest))
        found.match = MarkerMatch::partial;
    MarkerFound connect = markerWithFields(rest, u"[connect:", 1);
    connect.piece.kind = ReplyPiece::Kind::connect;
    MarkerFound voice = markerWithFields(rest, u"[voice:", 2);
    voice.piece.kind = ReplyPiece::Kind::voice;
    // The heads differ, so at most one of the two is whole. One that may still become a marker is
    // enough to make the caller wait.
    for (const MarkerFound& other : {connect, voice}) {
        if (other.match == MarkerMatch::whole)
            return other;
        if (other.match == MarkerMatch::partial)
            found.match = MarkerMatch::partial;
    }
    return found;
}

bool endsSentence(QChar c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026' || c == u'\u061F' || c == u'\u06D4';
}

// Chinese full stops end a sentence with no space after them, and never sit inside a number.
bool endsSentenceWide(QChar c) {
    return c == u'\u3002' || c == u'\uFF01' || c == u'\uFF1F';
}

bool pausesClause(QChar c) {
    return c == u',' || c == u';' || c == u'\u060C' || c == u'\u061B' || c == u'\uFF0C' || c == u'\uFF1B';
}

bool closesQuote(QChar c) {
    return c == u'"' || c == u'\'' || c == u')' || c == u'\u201D' || c == u'\u2019' || c == u'\u00BB';
}

// Whether the "." at `dot` ends a short form that does not end a sentence ("Mr.", "e.g.").
bool endsAbbreviation(const QString& text, qsizetype dot) {
    static const std::array<QStringView, 10> shortForms = {u"mr",  u"mrs", u"ms",   u"dr", u"st",
                                                           u"e.g", u"i.e", u"prof", u"jr", u"sr"};
    // Walks back over letters and dots, so the last dot of "e.g." is compared as "e.g" and not as
    // "g".
    qsizetype start = dot;
    while (start > 0 && (text[start - 1].isLetter() || text[start - 1] == u'.'))
        --start;
    const QStringView word = QStringView(text).mid(start, dot - start);
    for (const QStringView form : shortForms) {
        if (word.compare(form, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// A range of mere whitespace adds nothing and leaves _spoke alone, so the early cut stays open for
// the first real sentence.
void ReplyPieces::say(QList<ReplyPiece>& out, qsizetype from, qsizetype to) {
    const QString sentence = _pending.mid(from, to - from).trimmed();
    if (sentence.isEmpty())
        return;
    ReplyPiece piece;
    piece.text = sentence;
    out.append(piece);
    _spoke = true;
}

QList<ReplyPiece> ReplyPieces::cut(bool atEnd) {
    QList<ReplyPiece> out;
    qsizetype start = 0;
    const qsizetype size = _pending.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = _pending[i];
        if (c == u'[') {
            const MarkerFound marker = markerAt(QStringView(_pending).mid(i));
            // Leaves the text from start on in _pending; the next feed() scans it again with more
            // behind it. At the end of the reply a half marker is read as text.
            if (marker.match == MarkerMatch::partial && !atEnd)
                break;
            if (marker.match == MarkerMatch::whole) {
                // The text before the marker goes out first, even without a full stop, so that a
                // hangup or change of voice takes effect after it.
                say(out, start, i);
                out.append(marker.piece);
                i += marker.length;
                start = i;
                continue;
            }
        }
        if (endsSentenceWide(c)) {
            say(out, start, i + 1);
            start = ++i;
            continue;
        }
        const bool sentenceEnd = endsSentence(c) && !(c == u'.' && endsAbbreviation(_pending, i));
        // The comma counts towards the length: 39 characters and a comma make 40 and are let go.
        // Once something was spoken, commas no longer cut.
        const bool earlyPause = !_spoke && pausesClause(c) &&
                                _pending.mid(start, i + 1 - start).trimmed().size() >= earlyPieceLength;
        if (sentenceEnd || earlyPause) {
            qsizetype after = i + 1;
            // Closing quotes belong to the sentence they end, so they are spoken with it and not
            // left to open the next one.
            while (sentenceEnd && after < size && closesQuote(_pending[after]))
                ++after;
            // What follows decides ("7.30", "1,000"): at the end of what came so far, wait for more.
            if (after == size && !atEnd)
                break;
            // A mark with no space behind it does not cut. "Is it 7." waits; once "30? Yes"
            // follows, the dot stands before a "3" and is passed over, the "?" cuts "Is it 7.30?",
            // and " Yes" stays pending.
            if (after == size || _pending[after].isSpace()) {
                say(out, start, after);
                start = i = after;
                continue;
            }
        }
        ++i;
    }
    if (atEnd) {
        say(out, start, size);
        start = size;
    }
    _pending.remove(0, start);
    return out;
}

QList<ReplyPiece> ReplyPieces::feed(const QString& delta) {
    _pending += delta;
    return cut(false);
}

QList<ReplyPiece> ReplyPieces::finish() {
    QList<ReplyPiece> out = cut(true);
    _pending.clear();
    _spoke = false;
    return out;
}

} // namespace harlune::voice
