/*
 * Replaces the caller's own number in a text with a fixed phrase, comparing trailing digits so
 * that a country code makes no difference.
 */
#include "harlune_engine/caller/caller_privacy.h"

#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_patterns.h"

namespace harlune {

QString CallerPrivacy::digits(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString CallerPrivacy::mask(const QString& text, const QString& callerNumber, const QStringList& callerWords,
                            const QString& language) {
    const QString callerDigits = digits(callerNumber);
    if (callerDigits.size() < 7)
        return text;
    const QString key = callerDigits.right(9);
    // The words are joined before their digits are taken, so a number given in pieces over several
    // messages still counts as said.
    if (digits(callerWords.join(u' ')).contains(key))
        return text;
    const QString phrase = callingFromPhrase().line(language);
    return replaceEach(Pat::phoneRun, text, [&](const QRegularExpressionMatch& m) {
        const QString d = digits(m.captured(0));
        // With 447700900123 the key is 700900123, so 07700900123 is masked; a shorter run needs
        // seven digits and must end the caller's number.
        const bool ours =
            d.size() >= 7 && (d.size() >= key.size() ? d.endsWith(key) : callerDigits.endsWith(d));
        return ours ? phrase : m.captured(0);
    });
}

} // namespace harlune
