/*
 * Turns the designer's state into the values the preview panel shows, and reads a card's
 * proportions out of its document. One readiness test feeds the status line, the refresh button
 * and the downloads, so they cannot disagree. Nothing is stored between calls.
 */
#include "brenvik_app/src/cloud/business/qr_designer/preview.h"

#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_words.h"
#include "platform/json/json_fields.h"

#include <cmath>

namespace brenvik {

namespace {

double qrPreviewNumber(const Json& doc, const char* key) {
    const Json& value = platform::fields::member(doc, key);
    return value.is_number() ? value.get<double>() : 0.0;
}

} // namespace

bool QrPreview::ready(bool scanOk, int cardCount, bool updating) {
    return scanOk && cardCount > 0 && !updating;
}

QVariantMap QrPreview::panel(int cardCount, bool updating, bool scanOk, bool busy, const QString& wording) {
    const bool isReady = ready(scanOk, cardCount, updating);
    QString status;
    // Tested first because readiness is false during an update too, and the text would then ask
    // for a preview already on its way.
    if (updating)
        status = qrWord(wording, "Updating your preview and checking the code…");
    else if (isReady)
        status = qrWord(wording, "Scan check passed. Ready to download.");
    else
        status = qrWord(wording, "Preview first: a successful scan check is needed to download.");
    // Four cards give the line, three give an empty text. The sentence spells out the 3 itself, so
    // it has to change together with shownCards.
    const QString showing =
        cardCount > shownCards
            ? qrWordWith(wording, "Showing 3 of {count} cards. Both PDFs include all cards.",
                         {{"count", QString::number(cardCount)}})
            : QString();
    return {{QStringLiteral("statusText"), status},
            {QStringLiteral("progressShown"), updating},
            {QStringLiteral("emptyShown"), cardCount == 0},
            {QStringLiteral("showingLine"), showing},
            {QStringLiteral("refreshShown"), !isReady && !updating},
            {QStringLiteral("refreshEnabled"), !busy},
            {QStringLiteral("downloadsEnabled"), isReady && !busy},
            {QStringLiteral("saveEnabled"), !busy}};
}

double QrPreview::aspectOf(const Json& doc) {
    const double w = qrPreviewNumber(doc, "w");
    const double h = qrPreviewNumber(doc, "h");
    // The negated comparisons catch NaN too. The quotient can overflow from valid sides: 1e300
    // over 1e-10 is infinite and gives 1.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w / h))
        return 1.0;
    return w / h;
}

} // namespace brenvik
