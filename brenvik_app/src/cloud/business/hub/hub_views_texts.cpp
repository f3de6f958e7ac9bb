/*
 * Works out the hub's column counts, title offsets and set-up progress, and words its short texts
 * in English or Persian. The texts sit in two tables and a few single pairs, English first and
 * Persian second. Lookups by name go through twinText, the single pairs through inWording. All of
 * it depends on the arguments alone, since the tables are never changed once built.
 */
#include "brenvik_app/src/cloud/business/hub/hub_views_texts.h"

#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <algorithm>

namespace brenvik {

int hubGridColumns(double width) {
    // The tests run from the widest down, so each needs only its lower bound. 560 gives 3, 559
    // gives 2, 340 still gives 2 and 339 gives 1.
    if (width >= 900)
        return 4;
    if (width >= 560)
        return 3;
    if (width < 340)
        return 1;
    return 2;
}

double hubPageTitleStart(double pageWidth, double maxWidth, bool hasBack) {
    if (maxWidth <= 900)
        return 0;
    // A page of 1400 with a body of 1000 leaves 200 on each side: the title starts at 128 with a
    // back button and at 184 without. At a page of 1060 the 30 left is less than 72, and max keeps
    // the result at 0.
    return std::max(0.0, (pageWidth - maxWidth) / 2 - (hasBack ? 72 : 16));
}

HubSetupProgress hubSetupProgress(const QStringList& steps, const QStringList& setup) {
    HubSetupProgress progress;
    progress.total = steps.size();
    // Counts over the steps and not over setup, so a done key that is not a step adds nothing and
    // done cannot exceed total.
    progress.done = std::ranges::count_if(steps, [&](const QString& step) { return setup.contains(step); });
    progress.fraction = progress.total > 0 ? double(progress.done) / double(progress.total) : 0;
    return progress;
}

namespace hub_views_texts {

namespace {

const WordTable& table() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const WordTable words = {
        {"more", {u"More", u"بیشتر"}},
        {"setupTitle", {u"Finish setting up", u"تکمیل راه‌اندازی"}},
        {"hide", {u"Hide", u"پنهان کردن"}},
        {"continue", {u"Continue", u"ادامه"}},
        {"useEnglish", {u"Use English", u"Use English"}},
        {"switchSubtitle",
         {u"Turn off to use فارسی for this business.", u"برای نمایش فارسی، این گزینه را خاموش کنید."}},
        {"todo", {u"To do: ", u"مانده: "}},
        {"sep", {u", ", u"، "}},
    };
    return words;
}

const WordTable& steps() {
    static const WordTable labels = {
        {"type", {u"business type", u"نوع کسب‌وکار"}},
        {"details", {u"business details", u"مشخصات کسب‌وکار"}},
        {"place", {u"location", u"موقعیت"}},
        {"hours", {u"opening hours", u"ساعت کاری"}},
        {"photos", {u"photos", u"عکس‌ها"}},
        {"menu", {u"Menu", u"منو"}},
        {"ordering", {u"ordering", u"سفارش‌گیری"}},
        {"payouts", {u"payment setup", u"تنظیم پرداخت"}},
        {"website", {u"website", u"سایت"}},
    };
    return labels;
}

const WordTwin other{u"Other", u"سایر"};
const WordTwin count{u"%1 of %2", u"%1 از %2"};
const WordTwin loading{u"Loading ", u"در حال بارگذاری "};

QString twin(const QString& wording, const WordTwin& words) {
    // inWording takes the Persian text first, the reverse of the pair's own order; swapped
    // arguments would still compile.
    return inWording(wording, QString::fromUtf16(words.persian), QString::fromUtf16(words.english));
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QString stepLabel(const QString& wording, const QString& key) {
    // The last argument is the fallback for a key without a label, already in the right wording.
    return twinText(steps(), key, wording, twin(wording, other));
}

QString setupCount(const QString& wording, qsizetype done, qsizetype total) {
    const QString first = QString::number(done);
    const QString second = QString::number(total);
    // The numbers go in before inWording, so the Persian-digits wording can convert them with the
    // rest of the text.
    return inWording(wording, QString::fromUtf16(count.persian).arg(first, second),
                     QString::fromUtf16(count.english).arg(first, second));
}

QString setupToDo(const QString& wording, const QStringList& steps, const QStringList& setup) {
    // The parameter hides the steps() table in here, so labels come through stepLabel. With
    // nothing left to do, the prefix alone is returned.
    QStringList left;
    for (const QString& step : steps) {
        if (!setup.contains(step))
            left.append(stepLabel(wording, step));
    }
    return word(wording, QStringLiteral("todo")) + left.join(word(wording, QStringLiteral("sep")));
}

QString loadingLabel(const QString& wording, const QString& title) {
    // The title was worded by its owner, digits included: it is put in as it is, after the wording's part.
    return twin(wording, loading) + title;
}

} // namespace hub_views_texts

} // namespace brenvik
