/*
 * Serves the fixed texts of the business home page, and the summary of its phone lines, from one
 * table of English and Persian pairs keyed by name. The single lookup and the full map read the
 * same table, so an entry added there reaches both.
 */
#include "brenvik_app/src/cloud/pages/home/business_home_texts.h"

#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::business_home_texts {

namespace {

// Built on the first call and kept for the life of the program, so handing out a reference is
// fine. linesSummary looks up "answeringOn" and "answeringOff" by name; renaming either here would
// put the bare name on the page.
const WordTable& table() {
    static const WordTable words = {
        {"answeringTitle", {u"AI answering", u"پاسخ‌گویی هوش مصنوعی"}},
        {"answeringSwitch",
         {u"Let Duz answer calls", u"بگذارید دوز به تماس‌ها پاسخ دهد"}},
        {"answeringOn", {u"Answering on", u"پاسخ‌گویی روشن"}},
        {"answeringOff", {u"Answering off", u"پاسخ‌گویی خاموش"}},
        {"callFlow",
         {u"Call flow and ordering skills",
          u"روند تماس و مهارت‌های سفارش‌گیری"}},
        {"assistantTitle", {u"Duz, your assistant", u"دوز، دستیار شما"}},
        {"assistantText",
         {u"Ask about your business, give instructions, or try what your customers hear.",
          u"دربارهٔ کسب‌وکارتان بپرسید، "
          u"دستور بدهید، یا آنچه "
          u"مشتریانتان می‌شنوند را "
          u"امتحان کنید."}},
        {"chat", {u"Chat", u"گفت‌وگو"}},
        {"talk", {u"Talk", u"صحبت"}},
        {"reviewsTitle", {u"Customers\u2019 reviews", u"نظرهای مشتریان"}},
        {"reviewsText", {u"Read them, answer, or report one", u"بخوانید، پاسخ دهید، یا یکی را گزارش کنید"}},
        {"reviewsOpen", {u"Reviews", u"نظرها"}},
    };
    return words;
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

QString linesSummary(const QString& wording, int lines, bool answering) {
    const QString state =
        word(wording, answering ? QStringLiteral("answeringOn") : QStringLiteral("answeringOff"));
    const QString separator = u' ' + listSeparator(wording) + u' ';
    if (!persianWording(wording)) {
        // Only 1 takes the singular, so zero reads "0 phone lines".
        const QString noun = lines == 1 ? QStringLiteral(" phone line") : QStringLiteral(" phone lines");
        return QString::number(lines) + noun + separator + state;
    }
    // The English side is empty because English has already returned above. The count goes through
    // inWording together with its noun so that its digits follow the wording; the state already
    // comes in the right wording from word().
    return inWording(wording, QString::number(lines) + QStringLiteral(" خط تلفن"), {}) + separator + state;
}

} // namespace brenvik::business_home_texts
