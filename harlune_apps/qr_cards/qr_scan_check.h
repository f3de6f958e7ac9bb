#pragma once

#include "harlune_apps/qr_cards/qr_card_doc.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

// What the checks found on one card: the rule sentences, and whether the code read back exactly from
// the 300 dpi print and from the phone-distance rendering.
struct QrCheckResult {
    QStringList problems{};
    bool print = true;
    bool phone = true;

    bool ok() const { return problems.isEmpty() && print && phone; }
    // {"ok", "problems", "print", "phone"}
    Json toJson() const;
};

// Proves a card's code scans.
class QrScanChecker {
public:
    virtual ~QrScanChecker() = default;
    virtual QCoro::Task<QrCheckResult> check(QrCardDoc doc) = 0;
};

// A picture reference -> its bytes, or none.
using QrPictureReader = std::function<QCoro::Task<std::optional<QByteArray>>(QString reference)>;

// The rules, then both read-backs with ZXing-cpp; rastering and decoding run off the event loop.
class ZxingScanChecker : public QrScanChecker {
public:
    explicit ZxingScanChecker(QrPictureReader reader);
    QCoro::Task<QrCheckResult> check(QrCardDoc doc) override;

private:
    QrPictureReader _reader;
};

// The text of the first QR code found in the picture (try harder, hybrid then global-histogram
// binarisation), or none.
std::optional<QString> readQrText(const QImage& picture);

} // namespace harlune
