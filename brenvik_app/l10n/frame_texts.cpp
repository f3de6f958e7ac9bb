/*
 * Chooses between a text handed in by the caller and one of the application's own: by language for
 * a failure, by emptiness for a call note.
 */
#include "brenvik_app/l10n/frame_texts.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {

QString carriedOverFailureText(const AppLocalizations& l10n, const QString& handedOver) {
    // Persian wording replaces the sentence completely, so any detail in handedOver is not shown
    // there.
    if (!l10n.isPersian())
        return handedOver;
    static const QString general = QStringLiteral(
        "درخواست شما انجام نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید.");
    return persianDigits(general);
}

QString callNoteContent(const AppLocalizations& l10n, const QString& note) {
    return note.isEmpty() ? l10n.word(QStringLiteral("callNoteNoText")) : note;
}

} // namespace brenvik
