#pragma once

#include "brenvik_app/src/local_ai/receipt_draft.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace brenvik {

class LocalAi;

// The words the model reads a receipt with, and the same with a last line asking for the object only.
const QString& receiptPrompt();
const QString& receiptRetryPrompt();

// Where a receipt read on the device is saved as an order: the delivery service's "receipts.save".
class ReceiptSaver {
public:
    virtual ~ReceiptSaver() = default;
    // The "order" value of the service's answer; the service's failures pass through.
    virtual QCoro::Task<Json> saveReceipt(ReceiptDraft draft, QStringList photos) = 0;
};

// Photo text that is not valid base64.
class PhotoDecodingError : public platform::UserError {
public:
    PhotoDecodingError()
        : platform::UserError(QStringLiteral("A photo could not be decoded.")) {}
};

// Strict standard base64 (padding required, no stray characters); PhotoDecodingError otherwise.
QByteArray decodePhoto(const QString& base64);

// Reads photos of a receipt on the device and saves them as an order.
class RpcReceiptScanApi {
public:
    // `ai` is the shared instance when null.
    explicit RpcReceiptScanApi(std::shared_ptr<ReceiptSaver> saver, LocalAi* ai = nullptr)
        : _saver(std::move(saver))
        , _ai(ai) {}

    // Every photo is decoded before anything is read; nothing is saved when one is not base64.
    QCoro::Task<Json> scan(QStringList photos);

private:
    std::shared_ptr<ReceiptSaver> _saver;
    LocalAi* _ai = nullptr;
};

} // namespace brenvik
