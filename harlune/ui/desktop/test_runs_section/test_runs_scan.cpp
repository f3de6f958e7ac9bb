/*
 * Reads one result line in a single forward pass: scanResultLine walks the record's members and
 * hands each wanted one to a skim function, which moves the shared JsonSkim past exactly that
 * value. A false return means broken JSON and travels up until the whole line is dropped, so
 * half-filled summaries never get out. Unwanted values are still passed over with value(), which
 * keeps the reader in step. The depth argument grows by one per nesting level: 1 for the record, 2
 * for its members, 3 for the entries of a member array.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_scan.h"

#include "harlune/ui/desktop/test_runs_section/test_runs_skim.h"
#include "platform/json/json.h"

#include <string>
#include <string_view>

namespace harlune::desk {

namespace {

// A member's key, unescaped only when it holds escapes.
class SkimKey {
public:
    SkimKey(std::string_view raw, bool escaped)
        : _view(raw) {
        if (escaped) {
            _decoded = jsonUnescaped(raw, true).toStdString();
            // The view now points into this object's own `_decoded`, so a key is used where it was
            // built and not copied.
            _view = _decoded;
        }
    }
    bool operator==(std::string_view other) const { return _view == other; }

private:
    std::string _decoded;
    std::string_view _view;
};

// A text value, or empty for a value of another type.
bool skimText(JsonSkim& skim, int depth, QString* into) {
    // A value of another type is no error: the field is cleared and the value still passed over,
    // so a repeated key leaves the state of its last occurrence.
    if (!skim.peek('"')) {
        into->clear();
        return skim.value(depth);
    }
    std::string_view raw;
    bool escaped = false;
    if (!skim.string(&raw, &escaped))
        return false;
    *into = jsonUnescaped(raw, escaped);
    return true;
}

// The text of the value that started at `start` and that the reader just passed over.
QByteArray skimmedSlice(const char* start, const JsonSkim& skim) {
    return QByteArray(start, qsizetype(skim.at() - start));
}

// A non-text id becomes its JSON text, so the number 7 and the text "7" give the same key and
// merge as one result.
bool skimId(JsonSkim& skim, int depth, QString* into) {
    if (skim.peek('"'))
        return skimText(skim, depth, into);
    const char* start = skim.at();
    if (!skim.value(depth))
        return false;
    *into = platform::dumpJsonQ(platform::parseJson(skimmedSlice(start, skim)).value_or(Json()));
    return true;
}

bool skimSeconds(JsonSkim& skim, int depth, QString* into) {
    const char head = skim.head();
    // The first character only picks the branch; value() below still has to accept the whole
    // number.
    const bool numeric = head == '-' || (head >= '0' && head <= '9');
    const char* start = skim.at();
    if (!skim.value(depth))
        return false;
    if (!numeric) {
        *into = QStringLiteral("–");
        return true;
    }
    const std::string_view raw(start, size_t(skim.at() - start));
    // Whole numbers are written back as they stand; anything else as JSON writes it.
    const bool plain = raw.size() < 16 && raw.find_first_of(".eE") == std::string_view::npos && raw != "-0";
    *into = plain ? QString::fromLatin1(raw.data(), qsizetype(raw.size()))
                  : platform::dumpJsonQ(platform::parseJson(skimmedSlice(start, skim)).value_or(Json()));
    return true;
}

bool skimFailures(JsonSkim& skim, int depth, std::optional<QString>* first) {
    first->reset();
    if (!skim.peek('['))
        return skim.value(depth);
    bool atFirst = true;
    return skim.array(depth, [&] {
        // Only the very first entry counts: [5, "late"] yields no failure text, although the
        // remaining entries are still read.
        const bool wanted = atFirst && skim.peek('"');
        atFirst = false;
        if (!wanted)
            return skim.value(depth + 1);
        QString text;
        if (!skimText(skim, depth + 1, &text))
            return false;
        *first = text;
        return true;
    });
}

// The words of the first caller turn in a list of turns.
bool skimTurns(JsonSkim& skim, int depth, std::optional<QString>* caller) {
    caller->reset();
    if (!skim.peek('['))
        return skim.value(depth);
    return skim.array(depth, [&] {
        // Once a caller turn is found, later turns are only passed over, which the reader needs to
        // reach the end of the array.
        if (*caller || !skim.peek('"'))
            return skim.value(depth + 1);
        std::string_view raw;
        bool escaped = false;
        if (!skim.string(&raw, &escaped))
            return false;
        // With escapes the prefix itself may be written in escaped form, so the turn is decoded
        // before the test. Otherwise the raw bytes are tested first and only a matching turn is
        // converted. "CALLER: Hello" loses eight characters, the space included, and gives
        // "Hello".
        if (escaped) {
            const QString turn = jsonUnescaped(raw, true);
            if (turn.startsWith(u"CALLER:"))
                *caller = turn.mid(8);
        } else if (raw.substr(0, 7) == "CALLER:") {
            *caller = jsonUnescaped(raw, false).mid(8);
        }
        return true;
    });
}

bool skimCalls(JsonSkim& skim, int depth, ResultSummary* into) {
    // Reset first, so a second `calls` member replaces the counts of the first instead of adding
    // to them.
    into->phoneCalls = 0;
    into->firstCallerTurn.reset();
    if (!skim.peek('['))
        return skim.value(depth);
    return skim.array(depth, [&] {
        if (!skim.peek('{'))
            return skim.value(depth + 1);
        bool conversation = false;
        std::optional<QString> caller;
        const bool read = skim.object(depth + 1, [&](std::string_view raw, bool escaped) {
            if (SkimKey(raw, escaped) == "turns") {
                // The key alone makes the record a phone call, even when its turns are empty or
                // not an array.
                conversation = true;
                return skimTurns(skim, depth + 2, &caller);
            }
            return skim.value(depth + 2);
        });
        if (conversation)
            ++into->phoneCalls;
        // Calls come in order, so the first one with a caller turn wins and later ones leave it
        // alone.
        if (!into->firstCallerTurn)
            into->firstCallerTurn = caller;
        return read;
    });
}

} // namespace

std::optional<ResultSummary> scanResultLine(QByteArrayView line) {
    JsonSkim skim(line.data(), line.data() + line.size());
    ResultSummary summary;
    // Defaults for absent members. Records without an id all carry the key "null" and therefore
    // merge into one when the results are read.
    summary.seconds = QStringLiteral("–");
    summary.id = QStringLiteral("null");
    if (!skim.peek('{'))
        return std::nullopt;
    const bool read = skim.object(1, [&](std::string_view raw, bool escaped) {
        const SkimKey key(raw, escaped);
        if (key == "id")
            return skimId(skim, 2, &summary.id);
        if (key == "app")
            return skimText(skim, 2, &summary.app);
        if (key == "intent")
            return skimText(skim, 2, &summary.intent);
        if (key == "setup")
            return skimText(skim, 2, &summary.setup);
        if (key == "style")
            return skimText(skim, 2, &summary.style);
        if (key == "pass") {
            // Looks only at the first letter; value() then rejects anything starting with t that
            // is not the literal true.
            summary.passed = skim.peek('t');
            return skim.value(2);
        }
        if (key == "seconds")
            return skimSeconds(skim, 2, &summary.seconds);
        if (key == "failures")
            return skimFailures(skim, 2, &summary.firstFailure);
        if (key == "calls")
            return skimCalls(skim, 2, &summary);
        return skim.value(2);
    });
    // Anything left after the closing brace also drops the line.
    if (!read || !skim.done())
        return std::nullopt;
    // A real copy, because the view points into the file's buffer, which readResults frees when it
    // returns.
    summary.line = line.toByteArray();
    return summary;
}

} // namespace harlune::desk
