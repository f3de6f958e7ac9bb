/*
 * Builds the set of texts that the dish picker shows on the rewards pages, in English or in either
 * Persian wording. Fixed texts come from a small table keyed by the English phrase, while the
 * remove tooltip comes from the application's localizations. The two texts that depend on a name
 * or title are handed over as functions, which the picker can call after the builder has returned.
 */
#include "brenvik_app/src/rewards/reward_picker_words.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <memory>

namespace brenvik {

namespace {

// Built on the first call and shared by later ones. The English phrase is itself the key, so a
// changed phrase must change here and in dishPickerLabels alike, or the lookup no longer matches.
const WordTable& rewardPickerTable() {
    static const WordTable table = englishKeyedTable({
        {u"Removed dish", u"غذای حذف‌شده"},
        {u"Name, category or tag", u"نام، دسته یا برچسب"},
        {u"No dishes on this menu.", u"این منو غذایی ندارد."},
        {u"No dishes found.", u"غذایی پیدا نشد."},
        {u"Other dishes", u"غذاهای دیگر"},
    });
    return table;
}

// The application's wording of the same language, for the words it already has.
std::shared_ptr<const AppLocalizations> rewardPickerLocalizations(const QString& wording) {
    static const auto english = std::make_shared<const AppLocalizationsEn>();
    static const auto persian = std::make_shared<const AppLocalizationsFa>();
    static const auto persianDigitsWording = std::make_shared<const AppLocalizationsFaDigits>();
    // Any wording other than the two Persian ones, an empty one included, gets English.
    if (wording == u"faDigits")
        return persianDigitsWording;
    if (wording == u"fa")
        return persian;
    return english;
}

} // namespace

DishPickerLabels RewardPickerWords::dishPickerLabels(const QString& wording) {
    const WordTable& table = rewardPickerTable();
    DishPickerLabels labels;
    labels.removedDish = twinText(table, QStringLiteral("Removed dish"), wording);
    labels.searchHint = twinText(table, QStringLiteral("Name, category or tag"), wording);
    labels.empty = twinText(table, QStringLiteral("No dishes on this menu."), wording);
    labels.noMatch = twinText(table, QStringLiteral("No dishes found."), wording);
    labels.otherCategory = twinText(table, QStringLiteral("Other dishes"), wording);
    const auto localizations = rewardPickerLocalizations(wording);
    // The lambda holds its own shared pointer, so the localizations live as long as the label. The
    // dish name fills the "x" placeholder of the text.
    labels.removeTooltip = [localizations](const QString& name) {
        return localizations->text(QStringLiteral("offerRemoveDish"), {{QStringLiteral("x"), name}});
    };
    // The wording is captured by copy because the reference passed in may be gone when the label
    // is asked for. In English, the title "Lunch Dishes" gives "Search lunch dishes".
    labels.searchLabel = [wording](const QString& title) {
        const QString lower = title.toLower();
        return inWording(wording, QStringLiteral("جست‌وجوی ") + lower,
                         QStringLiteral("Search ") + lower);
    };
    return labels;
}

} // namespace brenvik
