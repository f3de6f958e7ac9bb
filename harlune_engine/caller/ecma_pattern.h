#pragma once

#include <QRegularExpression>
#include <QString>

namespace harlune {

// The flags an ECMAScript regular expression carries (i, m, u, s).
struct EcmaFlags {
    bool ignoreCase = false;
    bool multiline = false;
    bool unicode = false;
    bool dotAll = false;

    // The JavaScript flag letters, in the order "imsu".
    QString letters() const;
};

// Rewrites an ECMAScript pattern for PCRE2 so that both match the same UTF-16 positions: \uXXXX,
// ECMAScript's \s and \S, '.', '$' only at the very end (or before any line terminator when multi-line),
// '^' after any line terminator, a backspace \b inside classes and [^] / [] classes. \d, \w and \b stay
// ASCII in both engines.
QString pcreFromEcma(const QString& source, EcmaFlags flags);

// The pattern compiled for QRegularExpression.
QRegularExpression compileEcma(const QString& source, EcmaFlags flags);

// The text with every lone surrogate replaced by U+FFFD, so the positions stay those of the input and
// PCRE2 accepts it (it refuses invalid UTF-16 outright).
QString wellFormed(const QString& text);

} // namespace harlune
