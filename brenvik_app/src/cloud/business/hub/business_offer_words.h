#pragma once

#include "brenvik_app/src/cloud/business/hub/offers_view.h"
#include "brenvik_app/src/dishes/dish_picker_labels.h"

#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// The words of the offers screen and its editors. `wording` is "en", "fa" or "faDigits" (Persian with
// Persian digits); the engine writes its rule descriptions and programme lines in English.

// Whether the wording is one of the Persian ones.
bool offerWordingIsPersian(const QString& wording);

// A fixed text of these screens by its English form; "%1" in it is filled with `arg` when given.
QString offerWord(const QString& wording, const QString& english,
                  const std::optional<QString>& arg = std::nullopt);

// The name shown for an offer: its title as typed, else its rules in words, else "Offer".
QString offerTitle(const QString& wording, const OfferInfo& offer);

// The engine's English rule description; in Persian its phrases replaced in one pass, money amounts and
// percentages isolated and digits made Persian.
QString ruleWords(const QString& wording, const QString& text);

// A template's name, with the known ones in Persian.
QString templateName(const QString& wording, const QString& name);

// The programme in one line ("1 point for every £1; 100 points = £5 off").
QString loyaltySummary(const QString& wording, const LoyaltyInfo& loyalty);

class LoyaltyWords {
public:
    // `money` words a money amount of the line.
    static QString summary(const QString& wording, const QString& earn,
                           const std::function<QString(QString)>& money, const QString& rewardText,
                           bool stamps);
};

// The dish pickers' words; `empty` replaces "No dishes on this menu.".
DishPickerLabels pickerLabels(const QString& wording, const std::optional<QString>& empty = std::nullopt);

} // namespace brenvik
