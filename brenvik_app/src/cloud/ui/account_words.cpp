/*
 * Gives the account pages text that depends on the view wording.
 */
#include "brenvik_app/src/cloud/ui/account_words.h"

#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

QString isolateLtrWhenRtl(const QString& text, const QString& wording) {
    if (!persianWording(wording))
        return text;
    // The closing mark ends the isolate, so the rest of the sentence keeps its own direction.
    return QChar(0x2066) + text + QChar(0x2069);
}

QString genericFailureText(const QString& wording) {
    return inWording(wording, QStringLiteral("انجام نشد. لطفاً دوباره تلاش کنید."),
                     QStringLiteral("Could not complete that. Please try again."));
}

} // namespace brenvik
