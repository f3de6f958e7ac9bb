#pragma once

#include <QString>

#include <optional>

namespace brenvik {

// The words of the menu screen, the dish editor and its sections, and the list of dishes to fix.
// `wording` is "en", "fa" or "faDigits" (Persian with Persian digits).

bool menuWordingIsPersian(const QString& wording);

// A fixed text by its English form; "%1" in it is filled with `arg` when given. Texts without a Persian
// twin are given back as they are (menu-table labels, engine messages).
QString menuWord(const QString& wording, const QString& english,
                 const std::optional<QString>& arg = std::nullopt);

// " · " or, in Persian, " ، ".
QString menuSeparator(const QString& wording);

// "1 dish need fixing", "3 dishes need fixing", "۳ غذا نیازمند بررسی".
QString dishCount(const QString& wording, qint64 n, const QString& suffix);

// A menu-table label as shown: the known English labels in Persian, every other one as written.
QString fieldLabel(const QString& wording, const QString& label);

// The level clamped to 0..3: "Not spicy", "🌶 Mild", "🌶🌶 Medium", "🌶🌶🌶 Hot".
QString spiceLabel(const QString& wording, qint64 level);

// "£8.50" with Persian digits in the Persian-digits wording; empty for anything but a finite number.
QString menuPrice(const QString& wording, double pounds);

// The allergen or diet chip label of a key word ("gluten", "gluten_free").
QString allergenWord(const QString& wording, const QString& key);
QString dietWord(const QString& wording, const QString& key);

} // namespace brenvik
