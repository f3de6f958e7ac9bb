/*
 * Turns a raw failure text into a sentence for people by looking for known words and status codes
 * in it. The first row with a matching marker decides, and a text that matches none is quoted
 * after a general sentence.
 */
#include "harlune_core/services/phone/error_text.h"

#include <array>
#include <initializer_list>

namespace harlune {

namespace {

struct Wording {
    std::initializer_list<const char*> markers;
    const char* sentence;
    // The failure text follows the sentence.
    bool quotes = false;
};

} // namespace

QString errorText(const QString& failure) {
    // Checked in order: a text naming both "404" and "busy" was busy.
    static const std::array<Wording, 6> rows{{
        {{"blacklist", "32203"},
         "Your Twilio account blocked this number (calls to that country or number aren’t allowed — Twilio "
         "console → Voice → Geographic permissions)."},
        {{"busy", "486"}, "The line was busy."},
        {{"no answer", "480", "408"}, "No one answered."},
        {{"declin", "603"}, "They declined the call."},
        {{"404"}, "That number doesn’t exist."},
        {{"401", "403", "auth"}, "Your phone provider refused the call: ", true},
    }};
    // Markers are searched in this lower-cased copy, so they must be written in lower case:
    // "declin" finds both "Decline" and "DECLINED". The quoted text keeps its own case.
    const QString lower = failure.toLower();
    for (const Wording& row : rows) {
        for (const char* marker : row.markers) {
            if (lower.contains(QLatin1String(marker)))
                return row.quotes ? QString::fromUtf8(row.sentence) + failure
                                  : QString::fromUtf8(row.sentence);
        }
    }
    return QStringLiteral("The call didn’t go through: ") + failure;
}

} // namespace harlune
