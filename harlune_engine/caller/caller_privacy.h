#pragma once

#include <QString>
#include <QStringList>

namespace harlune {

// Keeps the system from reading the caller's own number back to them when they never said it.
class CallerPrivacy {
public:
    // Only the digits of the text.
    static QString digits(const QString& text);
    // Numbers that are the caller's (the same last nine digits) become "the number you're calling from".
    static QString mask(const QString& text, const QString& callerNumber, const QStringList& callerWords,
                        const QString& language);
};

} // namespace harlune
