/*
 * Decides which wordings count as Persian, picks a text to match and puts together the wordmark's
 * parts. An unknown wording falls through to English everywhere.
 */
#include "brenvik_app/src/views/wordmark.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "harlune_ui/theme/hl_theme.h"

namespace brenvik {

bool persianWording(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

QString inWording(const QString& wording, const QString& persian, const QString& english) {
    // Tested first because persianWording is true for "faDigits" as well; the other way round its
    // digits would stay unchanged.
    if (wording == u"faDigits")
        return persianDigits(persian);
    return persianWording(wording) ? persian : english;
}

Wordmark wordmarkFor(const QString& wording, bool business) {
    Wordmark mark;
    if (persianWording(wording)) {
        // The English text can be empty because this branch runs only for Persian wordings. The
        // tail is left unset, as the name is one piece here.
        mark.head = inWording(wording, QStringLiteral("برنویک"), {});
        // The wordmark's own face has no Persian letters.
        mark.family = harlune::ui::families::persian;
        mark.rightToLeft = true;
    } else {
        mark.head = QStringLiteral("Bren");
        mark.tail = QStringLiteral("vik");
        mark.family = harlune::ui::families::bricolage;
    }
    // The space is part of the text, so the word can follow the name directly.
    if (business)
        mark.business = u' ' + inWording(wording, QStringLiteral("بیزینس"), QStringLiteral("Business"));
    return mark;
}

} // namespace brenvik

#include "moc_wordmark.cpp"
