/*
 * Answers the hand-over texts from one table of English and Persian pairs, a single text through
 * twinText or the whole set through twinWords, in the wording the caller passes.
 */
#include "brenvik_app/src/cloud/deliveries/handover/handover_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {

namespace {

const WordTable& handoverTable() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const WordTable table{
        {QStringLiteral("check-failed"),
         {u"Could not check this delivery. Try again.", u"بررسی این تحویل ممکن نشد. دوباره امتحان کنید."}},
        {QStringLiteral("evidence"), {u"Hand-over evidence", u"مدرک تحویل"}},
        {QStringLiteral("evidence-hint"), {u"Last delivered here", u"آخرین تحویل در اینجا"}},
        {QStringLiteral("evidence-none"), {u"No hand-over photo yet.", u"هنوز عکسی از تحویل نیست."}},
    };
    return table;
}

} // namespace

QString handoverWord(const QString& name, const QString& wording) {
    return twinText(handoverTable(), name, wording);
}

QVariantMap handoverWords(const QString& wording) {
    return twinWords(handoverTable(), wording);
}

} // namespace brenvik
