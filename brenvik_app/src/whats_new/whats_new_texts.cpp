/*
 * Serves the fixed texts of the updates page: named words in two languages and two English failure
 * sentences.
 */
#include "brenvik_app/src/whats_new/whats_new_texts.h"

#include "brenvik_app/l10n/two_wordings.h"

namespace brenvik {

QString whatsNewWord(const QString& name, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("title"), {u"What’s new", u"تازه\u200cها"}},
        {QStringLiteral("new"), {u"New", u"جدید"}},
        {QStringLiteral("empty"), {u"No updates yet.", u"هنوز خبر تازه\u200cای نیست."}},
        {QStringLiteral("tryAgain"), {u"Try again", u"تلاش دوباره"}},
    };
    return wordIn(words, name, locale);
}

QString releasesLoadFailure() {
    return QStringLiteral("Couldn’t load what’s new. Try again.");
}

QString releasesSeenFailure() {
    return QStringLiteral("Couldn’t save your read status. Try again.");
}

} // namespace brenvik
