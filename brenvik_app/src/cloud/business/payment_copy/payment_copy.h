#pragma once

#include <QString>

namespace brenvik {

// The fee and commission lines the cloud writes in English only, as the business reads them. `wording` is
// the view wording ("en", "fa", or "faDigits": Persian with Persian digits).
struct PaymentCopy {
    // English: the text unchanged. Persian: the known fee phrases replaced by their Persian forms (at one
    // place the earlier phrase of the table wins; a phrase matches only as whole words), "… for your first N
    // months", "… for the next N" and pence amounts reworded, then the line as orderLineWords shows it.
    static QString persian(const QString& wording, const QString& text);
};

} // namespace brenvik
