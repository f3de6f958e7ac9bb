/*
 * Carries a receipt from picked photos to a saved order. _add picks photos and prepares them off
 * the event loop, _read sends them to the API and turns the answer into a draft, and setDraft
 * wraps that draft in a form whose save comes back through _save. The three flags _picking,
 * _reading and _saving keep these coroutines apart, and each coroutine rechecks a QPointer to the
 * page after waiting. _photos and _thumbnails are parallel lists, so every change must touch both
 * at the same index.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_capture.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_form_rules.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photo.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_words.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(captureLog, "brenvik.deliveries.receipts")

// A thumbnail is drawn at most 120 by 170; twice that keeps it sharp on dense screens.
constexpr QSize kThumbnail(240, 340);

// The result for one picked photo: the bytes kept for sending and the small picture made from
// those same bytes.
struct Prepared {
    QByteArray bytes{};
    QImage thumbnail{};
};

// Decodes straight to a small size instead of loading the full picture first. Bytes that cannot be
// decoded give a null image, which photoRows reports as "decoded" false.
QImage thumbnailOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Expanding makes the picture cover the target box, and boundedTo stops enlargement: 3000 by
    // 4000 becomes 255 by 340, while 100 by 100 would grow to 340 by 340 and is held at 100 by
    // 100.
    if (size.isValid())
        reader.setScaledSize(size.scaled(kThumbnail, Qt::KeepAspectRatioByExpanding).boundedTo(size));
    return reader.read();
}

// Not a coroutine: the lambda stays out of coroutine frames.
QCoro::Task<std::vector<Prepared>> prepared(QList<harlune::ui::PickedPhoto> picked,
                                            ReceiptCaptureState::Preparer prepare) {
    // The lambda owns the picked list and the preparer, so the work touches no page state and can
    // finish after the page is gone.
    return platform::runOffLoop([picked = std::move(picked), prepare = std::move(prepare)] {
        std::vector<Prepared> photos;
        for (const harlune::ui::PickedPhoto& photo : picked) {
            // An empty preparer is allowed and sends the picked bytes unchanged. The thumbnail
            // comes from the prepared bytes, so the user sees what will be sent.
            QByteArray bytes = prepare ? prepare(photo.bytes) : photo.bytes;
            QImage thumbnail = thumbnailOf(bytes);
            photos.push_back(Prepared{std::move(bytes), std::move(thumbnail)});
        }
        return photos;
    });
}

QString cleanedReason(QString text) {
    text = errorText(text);
    // The reason is placed inside a longer worded message, so its own ending goes: "Timed out. ."
    // loses the stops and the space between them and becomes "Timed out".
    while (!text.isEmpty() && (text.back() == u'.' || text.back().isSpace()))
        text.chop(1);
    return text;
}

} // namespace

QString receiptFailureReason(const std::exception_ptr& failure) {
    return cleanedReason(errorText(failure));
}

// Shared by all pages and read when a pick is prepared. A replacement runs off the event loop, so
// it must not touch objects that belong to the page.
ReceiptCaptureState::Preparer ReceiptCaptureState::preparePhoto = &receiptPhotoToSend;

ReceiptCaptureState::ReceiptCaptureState(QObject* parent)
    : QObject(parent) {}

ReceiptCaptureState::~ReceiptCaptureState() = default;

void ReceiptCaptureState::setApiObject(QObject* api) {
    if (api == _apiObject)
        return;
    _apiObject = api;
    if (auto* handle = qobject_cast<DeliveriesApiHandle*>(api))
        _api = handle->api();
    emit changed();
}

void ReceiptCaptureState::setEngineModel(QObject* model) {
    if (model == _engineModel)
        return;
    _engineModel = model;
    emit changed();
}

void ReceiptCaptureState::setView(QQuickItem* view) {
    if (view == _view)
        return;
    _view = view;
    emit changed();
}

void ReceiptCaptureState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The form keeps its own copy of the wording, so an open form has to be told as well.
    if (_form)
        _form->setWording(wording);
    emit changed();
}

QString ReceiptCaptureState::word(const QString& name, const QStringList& args) const {
    return receiptWord(name, _wording, args);
}

QVariantList ReceiptCaptureState::photoRows() const {
    QVariantList rows;
    for (size_t i = 0; i < _photos.size(); ++i) {
        const QImage& thumbnail = _thumbnails[i];
        // Numbers shown to the user count from 1, so index 0 is labelled 1. A null thumbnail still
        // gets a row, which keeps row indexes valid for remove and move.
        rows.append(QVariantMap{{QStringLiteral("image"), thumbnail},
                                {QStringLiteral("decoded"), !thumbnail.isNull()},
                                {QStringLiteral("number"), localDigits(_wording, QString::number(i + 1))}});
    }
    return rows;
}

QString ReceiptCaptureState::title() const {
    return word(_draft ? QStringLiteral("titleForm") : QStringLiteral("titlePhotos"));
}

QString ReceiptCaptureState::addLabel() const {
    return word(_photos.empty() ? QStringLiteral("takePhotos") : QStringLiteral("addMore"));
}

QString ReceiptCaptureState::readLabel() const {
    return word(_reading ? QStringLiteral("reading") : QStringLiteral("read"));
}

// The same conditions that _add checks again on entry, because a call can arrive without passing
// through the button.
bool ReceiptCaptureState::canAdd() const {
    return !_reading && !_picking && !_saving && photoCount() < kMostPhotos;
}

bool ReceiptCaptureState::canRead() const {
    return !_reading && !_picking && !_saving && !_photos.empty();
}

QVariantMap ReceiptCaptureState::words() const {
    return receiptWords({QStringLiteral("intro"), QStringLiteral("readWith"), QStringLiteral("orderHint"),
                         QStringLiteral("byHand"), QStringLiteral("remove"), QStringLiteral("earlier"),
                         QStringLiteral("later"), QStringLiteral("photos")},
                        _wording);
}

QStringList ReceiptCaptureState::encodedPhotos() const {
    QStringList encoded;
    // List order is sending order, so rearranging the photos changes what the API receives. Base64
    // is plain ASCII, which makes the Latin-1 conversion lossless.
    for (const QByteArray& photo : _photos)
        encoded.append(QString::fromLatin1(photo.toBase64()));
    return encoded;
}

// Takes one of the three flags by reference. The flag is written first because it may be _saving
// itself, whose new value is then passed on to the form.
void ReceiptCaptureState::setBusy(bool& flag, bool on) {
    flag = on;
    if (_form)
        _form->setSaving(_saving);
    emit changed();
}

void ReceiptCaptureState::setDraft(std::optional<ReceiptDraft> draft) {
    // The old form is deleted later rather than at once, since its own handlers or bindings may
    // still be running.
    if (_form)
        _form->deleteLater();
    _form = nullptr;
    _draft = std::move(draft);
    if (_draft) {
        // The form can call back when the page is already gone, so the callback holds a QPointer
        // instead of a bare this.
        QPointer<ReceiptCaptureState> self(this);
        // Not a coroutine: the task is the page's own save, which outlives nothing it captures.
        auto onSave = [self](ReceiptDraft saved) -> QCoro::Task<void> {
            // The caller awaits whatever is returned, so a vanished page still has to supply a
            // task, one that finishes without doing anything.
            if (!self)
                return []() -> QCoro::Task<void> { co_return; }();
            return self->_save(std::move(saved));
        };
        _form = new ReceiptDraftFormState(*_draft, std::move(onSave), this);
        // A new form starts with defaults, so the wording, note and saving state are copied in
        // here. Whoever changes _note has to do so before calling setDraft.
        _form->setWording(_wording);
        _form->setNote(_note);
        _form->setSaving(_saving);
    }
}

// The app model's toast is preferred and the snack over the view is the fallback. With neither,
// the text is only kept in _lastMessage.
void ReceiptCaptureState::show(const QString& message) {
    _lastMessage = message;
    if (auto* model = qobject_cast<harlune::ui::AppModel*>(_engineModel.data())) {
        model->toast(message);
        return;
    }
    if (_view)
        harlune::ui::showSnack(_view, message);
}

void ReceiptCaptureState::add() {
    platform::startGuarded(this, _add(), [](const QString& message) {
        qCWarning(captureLog) << "Adding receipt photos failed:" << message;
    });
}

void ReceiptCaptureState::read() {
    platform::startGuarded(this, _read(), [](const QString& message) {
        qCWarning(captureLog) << "Reading the receipt failed:" << message;
    });
}

void ReceiptCaptureState::byHand() {
    if (_reading || _picking || _saving)
        return;
    // Typing by hand uses the same form as a read receipt, just with an empty draft. Photos
    // already picked stay and are sent with the save.
    setDraft(receipt_form::emptyReceiptDraft());
    emit changed();
}

void ReceiptCaptureState::back() {
    if (_saving || !_draft)
        return;
    setDraft(std::nullopt);
    _error.reset();
    emit changed();
}

// An index outside the list is ignored, so a late click on a row that has gone does no harm.
void ReceiptCaptureState::remove(int index) {
    if (!canArrange() || index < 0 || index >= photoCount())
        return;
    _photos.erase(_photos.begin() + index);
    _thumbnails.erase(_thumbnails.begin() + index);
    emit changed();
}

// Swaps two photos together with their thumbnails. This check also covers the ends: with 3 photos,
// moveEarlier(0) asks for index -1 and moveLater(2) for index 3, and both do nothing.
void ReceiptCaptureState::move(int from, int to) {
    if (!canArrange() || from < 0 || to < 0 || from >= photoCount() || to >= photoCount())
        return;
    std::swap(_photos[from], _photos[to]);
    std::swap(_thumbnails[from], _thumbnails[to]);
    emit changed();
}

void ReceiptCaptureState::moveEarlier(int index) {
    move(index, index - 1);
}

void ReceiptCaptureState::moveLater(int index) {
    move(index, index + 1);
}

QCoro::Task<void> ReceiptCaptureState::_add() {
    if (_reading || _saving || _picking || photoCount() >= kMostPhotos)
        co_return;
    QPointer<ReceiptCaptureState> self(this);
    _error.reset();
    setBusy(_picking, true);
    // The limit counts photos already held: with 4 of 6 taken, room is 2. No other pick can start
    // meanwhile because _picking is already set.
    const int room = kMostPhotos - photoCount();
    std::optional<std::vector<Prepared>> added;
    try {
        harlune::ui::PickOptions options;
        options.many = true;
        options.max = room;
        QList<harlune::ui::PickedPhoto> picked;
        if (_picker) {
            // A copy, so the pick outlives a page that closes meanwhile.
            PhotoPicker picker = _picker;
            auto picking = picker(options);
            picked = co_await std::move(picking);
        } else {
            QQmlEngine* engine = qmlEngine(this);
            if (!engine || !_view)
                throw std::runtime_error("No view to open the picker over.");
            if (!_dialog)
                _dialog = std::make_shared<harlune::ui::QuickFilePicker>(*engine, _view);
            // The local shared pointer keeps the dialog alive during the wait, even when the page
            // and its _dialog member are destroyed.
            std::shared_ptr<harlune::ui::FilePicker> dialog = _dialog;
            auto picking = harlune::ui::pickPhotos(*dialog, options);
            picked = co_await std::move(picking);
        }
        // The picker's maximum is not relied on: if 5 pictures come back for a room of 2, the
        // first 2 are kept.
        if (picked.size() > room)
            picked.resize(room);
        auto preparing = prepared(std::move(picked), preparePhoto);
        added = co_await std::move(preparing);
    } catch (...) {
        qCWarning(captureLog) << "Receipt photos could not be opened:"
                              << platform::failureMessage(std::current_exception());
    }
    // The page may have closed while the picker was open. No member may be touched before this
    // check.
    if (!self)
        co_return;
    // Only an exception leaves this unset. A pick that returns no pictures gives an empty list, so
    // it adds nothing and shows no error.
    if (added) {
        for (Prepared& photo : *added) {
            if (photoCount() >= kMostPhotos)
                break;
            _photos.push_back(std::move(photo.bytes));
            _thumbnails.push_back(std::move(photo.thumbnail));
        }
    } else {
        _error = word(QStringLiteral("pickFailed"));
    }
    setBusy(_picking, false);
}

QCoro::Task<void> ReceiptCaptureState::_read() {
    if (_reading || _saving || _picking || _photos.empty() || !_api)
        co_return;
    QPointer<ReceiptCaptureState> self(this);
    // A copy of the shared pointer keeps the API alive until the answer arrives, even if the page
    // closes or is given another one.
    std::shared_ptr<DeliveriesApi> api = _api;
    _error.reset();
    setBusy(_reading, true);
    std::optional<ReceiptDraft> draft;
    // The failure is stored so that the page check comes before any member is used to build the
    // message.
    std::exception_ptr failure;
    try {
        auto reading = api->readReceipt(encodedPhotos());
        draft = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (draft) {
        // Set before setDraft, which copies the note into the new form.
        _note = word(QStringLiteral("readNote"));
        setDraft(std::move(draft));
    } else {
        _error = word(QStringLiteral("readFailed"), {receiptFailureReason(failure)});
    }
    setBusy(_reading, false);
}

// Called by the form with its cleaned draft. The photos go along with the draft, and on failure
// draft, form and photos all stay for another attempt.
QCoro::Task<void> ReceiptCaptureState::_save(ReceiptDraft draft) {
    if (_saving || _reading || _picking || !_api)
        co_return;
    QPointer<ReceiptCaptureState> self(this);
    std::shared_ptr<DeliveriesApi> api = _api;
    _error.reset();
    // Also puts the form into its saving state, which blocks a second save from there.
    setBusy(_saving, true);
    std::optional<Json> order;
    std::exception_ptr failure;
    try {
        auto saving = api->saveReceipt(draft, encodedPhotos());
        order = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setBusy(_saving, false);
    if (failure) {
        _error = word(QStringLiteral("notSaved"), {receiptFailureReason(failure)});
        // setBusy has already sent its signal, before the error was set, so a second one is needed
        // for the message to appear.
        emit changed();
        co_return;
    }
    // An answer without an order does not count as saved: the page stays open and says that no
    // confirmation came.
    if (!order || order->is_null()) {
        _error = word(QStringLiteral("noConfirm"));
        emit changed();
        co_return;
    }
    show(word(draft.type == u"Delivery" ? QStringLiteral("savedDelivery") : QStringLiteral("saved")));
    emit closeRequested();
}

} // namespace brenvik

#include "moc_receipt_capture.cpp"
