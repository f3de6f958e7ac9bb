#pragma once

#include <QString>

namespace harlune {

// Removes payment card numbers from text before it is stored, logged or shown to a language model: runs
// of digits and spoken digit words ("oh" and "nought" for zero) with any spaces, dots, hyphens, dashes or
// commas between them, where 15 to 19 of the digits form a Luhn-valid number starting with 2 to 6. Phone
// numbers, order numbers, prices and times pass untouched. Stateless; time is linear in the text.
class CardGuard {
public:
    static QString scrub(const QString& text);
    // True exactly when scrub would change the text.
    static bool hasCard(const QString& text);
    // 15 to 19 ASCII digits, the first 2 to 6, passing the Luhn check.
    static bool isCardNumber(QStringView digits);

    static constexpr char16_t kRemoved[] = u"[card number removed]";
};

} // namespace harlune
