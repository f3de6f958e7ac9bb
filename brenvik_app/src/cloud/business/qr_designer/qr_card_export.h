#pragma once

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"

#include <QByteArray>
#include <QCoroTask>

#include <memory>
#include <vector>

namespace brenvik {

/** @brief A PDF that cannot be made as asked: a card larger than A4 for the A4 choice, or without a size. */
class QrCardExportError : public platform::UserError {
public:
    using UserError::UserError;
};

/**
 * @brief One PDF page per card document, in order. At print size (`onA4` false) each page is the card with
 * its bleed and a 4 mm margin of crop marks, a folded tent as its whole sheet with the top face upside down;
 * on A4 each card sits centred on an A4 page without bleed. Fails as a whole (QrCardExportError,
 * QrCardDrawError) without a partial PDF. The cards are rastered one after another off the event loop.
 */
QCoro::Task<QByteArray> qrCardsPdf(std::vector<std::shared_ptr<const Json>> docs,
                                   std::shared_ptr<const QrCardImages> images, bool onA4);

} // namespace brenvik
