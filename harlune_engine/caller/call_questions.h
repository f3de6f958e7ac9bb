#pragma once

#include <QString>

namespace harlune {

// Keeps a spoken reply to one question, so a caller is never asked two things at once.
class CallQuestions {
public:
    // The text up to the sentence before a second question; while more may follow (last false) the
    // unfinished rest after the last sentence end is held back.
    static QString firstQuestion(const QString& text, bool last);
};

} // namespace harlune
