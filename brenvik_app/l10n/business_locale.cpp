/*
 * Builds the counter with plain digits and converts it last; a maximum of 0 is still shown, since
 * only an absent one drops the slash.
 */
#include "brenvik_app/l10n/business_locale.h"

#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {

QString persianCounter(int currentLength, std::optional<int> maxLength) {
    QString text = QString::number(currentLength);
    if (maxLength)
        text += u'/' + QString::number(*maxLength);
    return persianDigits(text);
}

} // namespace brenvik
