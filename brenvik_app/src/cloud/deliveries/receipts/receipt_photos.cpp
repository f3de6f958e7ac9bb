/*
 * Fetches a delivery's stored receipt photos and gives QML their pictures, captions and status.
 * The page object holds the api, the order id and the wording; each entry takes these from it when
 * it loads, asks for its own photo by index, and decodes the base64 answer off the event loop. An
 * entry starts by itself once QML has completed it, and ends as either failed or done. Page and
 * index should be set by then, as a later change does not start a new load.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photos.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_words.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(photosLog, "brenvik.deliveries.receipts")

// Not a coroutine: the lambda stays out of coroutine frames. A text that is not base64 decodes to bytes of
// no known kind and so to a null picture.
QCoro::Task<QImage> decoded(QString base64) {
    // The text is moved into the lambda, so the work owns its data and does not depend on the
    // entry still being there.
    return platform::runOffLoop([base64 = std::move(base64)] {
        const auto bytes =
            QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || bytes.decoded.isEmpty())
            return QImage();
        QBuffer buffer;
        buffer.setData(bytes.decoded);
        QImageReader reader(&buffer);
        // Applies the orientation stored in the picture, so a phone photo taken sideways comes out
        // upright. No format is named to the reader, which finds it from the bytes and gives a
        // null image when it cannot.
        reader.setAutoTransform(true);
        return reader.read();
    });
}

} // namespace

ReceiptPhotosState::ReceiptPhotosState(QObject* parent)
    : QObject(parent) {}

// An object that is not a DeliveriesApiHandle, or null, leaves _api empty, and entries then do not
// load. _api is shared, so it stays valid even when the handle is destroyed and _apiObject turns
// null.
void ReceiptPhotosState::setApiObject(QObject* api) {
    if (api == _apiObject)
        return;
    _apiObject = api;
    auto* handle = qobject_cast<DeliveriesApiHandle*>(api);
    _api = handle ? handle->api() : nullptr;
    emit changed();
}

void ReceiptPhotosState::setOrder(const QVariant& order) {
    if (order == _order)
        return;
    _order = order;
    emit changed();
}

Json ReceiptPhotosState::orderJson() const {
    switch (_order.typeId()) {
    case QMetaType::QString:
        return Json(_order.toString().toStdString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Json(_order.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // QML numbers are doubles: a whole one goes as an integer, as the engine wrote it.
        const double value = _order.toDouble();
        // 42.0 goes as 42, while 1.5 stays a double. The bound keeps the cast in range and below
        // 2^53, beyond which doubles can no longer tell neighbouring whole numbers apart.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
            return Json(static_cast<qint64>(value));
        return Json(value);
    }
    default:
        return _order.isValid() && !_order.isNull() ? Json(_order.toString().toStdString()) : Json();
    }
}

void ReceiptPhotosState::setCount(int count) {
    // Clamped before the comparison, so a negative count on an already empty page emits nothing.
    count = std::max(count, 0);
    if (count == _count)
        return;
    _count = count;
    emit changed();
}

void ReceiptPhotosState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QString ReceiptPhotosState::title() const {
    if (_count < 2)
        return receiptWord(QStringLiteral("receipt"), _wording);
    return receiptWord(QStringLiteral("receiptPhotos"), _wording, {QString::number(_count)});
}

QString ReceiptPhotosState::loadingLabel() const {
    return receiptWord(QStringLiteral("loading"), _wording);
}

// The index counts from 0 and the caption from 1: index 0 of 3 photos reads "Photo 1 of 3".
QString ReceiptPhotosState::caption(int index) const {
    if (_count < 2)
        return {};
    return receiptWord(QStringLiteral("photoOf"), _wording,
                       {QString::number(index + 1), QString::number(_count)});
}

qreal ReceiptPhotosState::clampZoom(qreal zoom) {
    // Tested first because std::clamp would hand NaN straight through. Infinity also gives 1 here,
    // not the largest zoom.
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, 1.0, kMostZoom);
}

ReceiptPhotoEntry::ReceiptPhotoEntry(QObject* parent)
    : QObject(parent) {}

void ReceiptPhotoEntry::setPage(ReceiptPhotosState* page) {
    if (page == _page)
        return;
    _page = page;
    emit changed();
}

void ReceiptPhotoEntry::setIndex(int index) {
    if (index == _index)
        return;
    _index = index;
    emit changed();
}

QString ReceiptPhotoEntry::status() const {
    return _failed ? QStringLiteral("failed") : _done ? QStringLiteral("done") : QStringLiteral("waiting");
}

// QML calls this after the initial properties are set; in the constructor there would be no page
// to load through yet.
void ReceiptPhotoEntry::componentComplete() {
    load();
}

// Without a page or an api nothing is marked as asked, so a later call can still start the load.
void ReceiptPhotoEntry::load() {
    if (_asked || !_page || !_page->api())
        return;
    // Set before the task starts, so a second call meanwhile does nothing. It is never cleared, so
    // a failed entry does not ask again.
    _asked = true;
    platform::startGuarded(this, _load(), [](const QString& message) {
        qCWarning(photosLog) << "A receipt photo failed:" << message;
    });
}

QCoro::Task<void> ReceiptPhotoEntry::_load() {
    // The entry can be destroyed during either wait. What is needed from the page is therefore
    // copied before the first one, with the shared pointer keeping the api alive, and self is
    // checked before a member is touched again.
    QPointer<ReceiptPhotoEntry> self(this);
    std::shared_ptr<DeliveriesApi> api = _page->api();
    const Json order = _page->orderJson();
    const QString wording = _page->wording();
    QImage image;
    std::exception_ptr failure;
    try {
        auto asking = api->receiptPhoto(order, _index);
        const QString data = co_await std::move(asking);
        auto decoding = decoded(data);
        image = co_await std::move(decoding);
    } catch (...) {
        // Only kept here, since recording it writes to members and must wait for the check that
        // the entry still exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _failed = true;
        _error = receiptWord(QStringLiteral("photoFailed"), wording, {errorText(failure)});
    } else {
        // Also reached with a null image when the bytes were no picture; status is then "done" and
        // broken() is true.
        _done = true;
        _image = std::move(image);
    }
    emit changed();
}

} // namespace brenvik

#include "moc_receipt_photos.cpp"
