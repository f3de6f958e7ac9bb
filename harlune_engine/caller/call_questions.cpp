#include "harlune_engine/caller/call_questions.h"

#include "harlune_engine/caller/caller_patterns.h"

namespace harlune {

namespace {

bool asks(const QRegularExpressionMatch& end) {
    const QString mark = end.captured(0);
    return mark == QStringLiteral("?") || mark == QStringLiteral("؟");
}

} // namespace

QString CallQuestions::firstQuestion(const QString& text, bool last) {
    const std::vector<QRegularExpressionMatch> ends = allMatches(Pat::sentenceEnd, text);
    size_t first = 0;
    while (first < ends.size() && !asks(ends[first]))
        ++first;
    if (first == ends.size())
        return text;
    for (size_t i = first + 1; i < ends.size(); ++i)
        if (asks(ends[i]))
            return text.left(ends[i - 1].capturedEnd());
    if (last)
        return text;
    return text.left(ends.back().capturedEnd());
}

} // namespace harlune
