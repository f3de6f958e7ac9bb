#pragma once

#include <QString>

namespace harlune {

// The text without reasoning: every "<think>"…"</think>" block removed, an unfinished block cut off,
// trimmed.
QString stripThink(const QString& text);
// Only complete blocks removed, then trimmed; an unfinished block stays.
QString stripThinkBlocks(const QString& text);

// Follows a growing text and keeps its reasoning-free form up to date as pieces are appended, so that
// showing the visible text after every streamed piece costs time in proportion to the piece, not to the
// whole answer. text() equals stripThink (or stripThinkBlocks) of everything appended.
class ThinkFilter {
public:
    enum class Unfinished { cut, keep };
    explicit ThinkFilter(Unfinished unfinished = Unfinished::cut)
        : _unfinished(unfinished) {}

    void append(const QString& piece);
    // The whole text appended so far.
    const QString& raw() const { return _raw; }
    // The visible text; shares its data with the filter on the fast path (no copy).
    QString text() const;
    // Whether a "<think>" tag was seen.
    bool sawThink() const { return _sawThink; }
    // The raw text without its leading white space (what a plain stream shows before any reasoning tag).
    // Only meaningful while sawThink() is false.
    QString rawTrimmedLeft() const;
    qsizetype rawTrimmedLeftSize() const;

private:
    void addVisible(QStringView text);
    void scan();

    Unfinished _unfinished = Unfinished::cut;
    QString _raw;
    // Text outside reasoning blocks, trimmed at both ends; white space at its end waits in _pendingSpace.
    QString _visible;
    QString _pendingSpace;
    qsizetype _scanned = 0;
    qsizetype _openAt = -1;
    bool _inside = false;
    bool _sawThink = false;
    qsizetype _leading = 0;
    bool _leadingDone = false;
};

} // namespace harlune
