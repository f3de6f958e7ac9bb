/*
 * Drives the offline receipt button from press to saved order. A press first waits for the
 * on-device AI and then takes one of three ways: the download page on an unsupported device, the
 * AI page when no picture model is there, or a scan. The scan loads the model, picks one photo,
 * encodes it off the event loop and hands it to the scanner, which saves through RpcReceiptSaver.
 * The button can be destroyed during any wait, so the coroutines go through a QPointer or leave
 * members alone after resuming.
 */
#include "brenvik_app/src/cloud/business/receipts/scan_receipt_button.h"

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photo.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/local_ai/local_ai.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/json/json_fields.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace brenvik {

namespace {

const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("scan"), {u"Scan a receipt offline", u"اسکن آفلاین رسید"}},
        {QStringLiteral("download"), {u"Download an offline scan model", u"دانلود مدل اسکن آفلاین"}},
        {QStringLiteral("added"),
         {u"Receipt read on this device and added.", u"رسید روی این دستگاه خوانده و ثبت شد."}},
        {QStringLiteral("notSent"), {u"The receipt wasn’t sent: ", u"رسید ارسال نشد: "}},
    };
    return words;
}

bool isPersian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// The view's page for the on-device AI, asked for by signal and reported closed by the view.
class ViewOpener : public ReceiptScanOpener {
public:
    explicit ViewOpener(ScanReceiptButtonState* button)
        : _button(button) {}
    bool openLink(const QUrl& url) override {
        // A failure to open the link arrives as an exception; the opener's contract is a plain
        // false, which _press turns into a message with the address.
        try {
            openExternalLink(url.toString());
            return true;
        } catch (...) {
            return false;
        }
    }
    QCoro::Task<void> openLocalAiPage(LocalAi&) override {
        // Copied into the coroutine frame so the wait does not read the opener's member after
        // suspending.
        QPointer<ScanReceiptButtonState> button = _button;
        if (!button)
            co_return;
        platform::Wakeup closed;
        // Connected before the signal goes out, so a view that reports the page closed while still
        // handling localAiPageWanted is heard.
        const auto connection = QObject::connect(button, &ScanReceiptButtonState::localAiPageDone, &closed,
                                                 [&closed] { closed.wake(); });
        // Without this, destroying the button while the page is open would leave the coroutine
        // waiting for good.
        QObject::connect(button, &QObject::destroyed, &closed, [&closed] { closed.wake(); });
        emit button->localAiPageWanted();
        co_await closed.wait();
        QObject::disconnect(connection);
    }

private:
    QPointer<ScanReceiptButtonState> _button;
};

// The first picture-reading model on the device; none when there is none.
std::optional<QString> pictureModel(LocalAi& local) {
    // The order of models() decides between several. Loading and loaded count as well as
    // downloaded, since a model in either state is already on the device.
    for (const LocalModel& model : local.models()) {
        const LocalModelStatus status = local.stateOf(model.id).status;
        if (model.readsPictures &&
            (status == LocalModelStatus::downloaded || status == LocalModelStatus::loading ||
             status == LocalModelStatus::loaded))
            return model.id;
    }
    return std::nullopt;
}

// The pictures made fit to send, as base64, off the event loop. Not a coroutine: the lambda stays out of
// coroutine frames.
QCoro::Task<QStringList> preparedTexts(QList<QByteArray> pictures) {
    return platform::runOffLoop([pictures = std::move(pictures)] {
        QStringList encoded;
        for (const QByteArray& picture : pictures)
            encoded.append(QString::fromLatin1(receiptPhotoToSend(picture).toBase64()));
        return encoded;
    });
}

} // namespace

// Draft and photos are taken by value, so the suspended coroutine owns what it sends. Only the
// "order" member of the answer is passed on.
QCoro::Task<Json> RpcReceiptSaver::saveReceipt(ReceiptDraft draft, QStringList photos) {
    Json texts = Json::array();
    for (const QString& photo : photos)
        texts.push_back(photo.toStdString());
    auto saving = _api.callMap(QStringLiteral("receipts.save"),
                               Json{{"draft", draft.toJson()}, {"photos", std::move(texts)}});
    const Json answer = co_await std::move(saving);
    co_return platform::fields::member(answer, "order");
}

ScanReceiptButtonState::ScanReceiptButtonState(QObject* parent)
    : QObject(parent)
    , _opener(std::make_shared<ViewOpener>(this)) {}

ScanReceiptButtonState::~ScanReceiptButtonState() {
    // The AI can outlive the button, so the listener is taken off here. The reverse does not hold:
    // _ai is a plain pointer, and an AI passed to setLocalAi has to outlive the button.
    if (_ai && _listener)
        _ai->removeListener(_listener);
}

void ScanReceiptButtonState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    emit engineChanged();
}

void ScanReceiptButtonState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void ScanReceiptButtonState::setLocalAi(LocalAi* ai) {
    if (_ai && _listener)
        _ai->removeListener(_listener);
    // Zero means no listener, so the next shown() registers with the new AI.
    _listener = 0;
    _ai = ai;
}

LocalAi& ScanReceiptButtonState::ai() {
    // The shared AI is fetched on first use, so setting another one beforehand keeps it from being
    // touched.
    if (!_ai)
        _ai = &LocalAi::shared();
    return *_ai;
}

QString ScanReceiptButtonState::word(const QString& name) const {
    return twinText(table(), name, _wording);
}

QString ScanReceiptButtonState::icon() const {
    // Reads _ai directly instead of calling ai(), so asking for the icon never brings in the
    // shared AI. Until one is set the answer is "download".
    return _ai && _ai->canReadPictures() ? QStringLiteral("scan") : QStringLiteral("download");
}

QString ScanReceiptButtonState::tooltip() const {
    return word(icon() == u"scan" ? QStringLiteral("scan") : QStringLiteral("download"));
}

QString ScanReceiptButtonState::downloadAddress() const {
    QString base = _siteAddress;
    if (base.isEmpty())
        base = regionUrl(currentRegion().value_or(ServerRegion::uk));
    return base + QStringLiteral("/#download");
}

void ScanReceiptButtonState::message(const QString& text) {
    // Kept even when no engine or messenger is there to show a toast.
    _lastMessage = text;
    auto* model = qobject_cast<harlune::ui::AppModel*>(_engine.data());
    if (model && model->messenger())
        model->toast(text);
}

void ScanReceiptButtonState::shown() {
    // The listener doubles as the mark that the button was already shown, so a second call neither
    // registers again nor refreshes again.
    if (_listener)
        return;
    QPointer<ScanReceiptButtonState> self(this);
    _listener = ai().addListener([self] {
        if (self)
            emit self->changed();
    });
    // ai() may just have set _ai, which can change the icon without the AI reporting anything.
    emit changed();
    platform::startGuarded(this, _shown());
}

QCoro::Task<void> ScanReceiptButtonState::_shown() {
    // Held as a reference because the button may be gone after the first await; from there on no
    // member is used.
    LocalAi& local = ai();
    try {
        auto readying = local.ready();
        co_await std::move(readying);
        if (local.device().supported) {
            auto refreshing = local.refresh();
            co_await std::move(refreshing);
        }
    } catch (...) {
        // A failed refresh leaves the button as it was; pressing it tries again.
    }
}

void ScanReceiptButtonState::press() {
    if (_busy)
        return;
    // The coroutine runs up to its first suspension within this call, so _busy is already true
    // when press() returns and a second press is dropped.
    platform::startGuarded(this, _press());
}

void ScanReceiptButtonState::localAiPageClosed() {
    emit localAiPageDone();
}

QCoro::Task<void> ScanReceiptButtonState::_press() {
    QPointer<ScanReceiptButtonState> self(this);
    _busy = true;
    emit changed();
    LocalAi& local = ai();
    // A shared copy keeps the opener alive through its waits even if the button is destroyed or
    // given another opener.
    const std::shared_ptr<ReceiptScanOpener> opener = _opener;
    try {
        auto readying = local.ready();
        co_await std::move(readying);
        if (local.device().supported) {
            auto refreshing = local.refresh();
            co_await std::move(refreshing);
        }
        // Has to come before downloadAddress(), which reads a member.
        if (!self)
            co_return;
        if (!local.device().supported) {
            const QString address = downloadAddress();
            if (!opener->openLink(QUrl(address))) {
                // The address stays in Latin digits, kept left to right inside Persian.
                self->message(isPersian(_wording)
                                  ? QStringLiteral("صفحه دانلود باز نشد. به \u2066") + address +
                                        QStringLiteral("\u2069 بروید.")
                                  : QStringLiteral("The download page could not be opened. Visit ") +
                                        address + QStringLiteral("."));
            }
        } else if (!local.canReadPictures()) {
            // Released before the wait, which lasts as long as the page stays open; the button
            // would otherwise look busy all that time.
            self->_busy = false;
            emit self->changed();
            auto page = opener->openLocalAiPage(local);
            co_await std::move(page);
        } else {
            auto scanning = self->_scan(&local);
            co_await std::move(scanning);
        }
    } catch (...) {
        // Errors from loading, picking, reading and saving all end here as one sentence with the
        // reason. With the button gone there is nobody to tell.
        if (self)
            self->message(self->word(QStringLiteral("notSent")) + failureSentence(std::current_exception()));
    }
    if (self) {
        self->_busy = false;
        emit self->changed();
    }
}

QCoro::Task<void> ScanReceiptButtonState::_scan(LocalAi* local) {
    QPointer<ScanReceiptButtonState> self(this);
    // The model is loaded before the picker opens, so a load failure is reported before the user
    // has chosen a photo.
    const std::optional<QString> modelId = pictureModel(*local);
    if (modelId) {
        auto loading = local->load(*modelId);
        co_await std::move(loading);
    }
    if (!self)
        co_return;
    std::shared_ptr<harlune::ui::FilePicker> picker = _picker;
    auto* view = qobject_cast<QQuickItem*>(parent());
    // Without a picker set, one is built from the parent item's QML engine and window. A parent
    // that is no item, or not in a window yet, ends the scan without a message.
    if (!picker && view && qmlEngine(view) && view->window())
        picker =
            std::make_shared<harlune::ui::QuickFilePicker>(*qmlEngine(view), view->window()->contentItem());
    if (!picker)
        co_return;
    harlune::ui::PickOptions options;
    options.many = false;
    options.max = 1;
    auto picking = harlune::ui::pickPhotos(*picker, options);
    const QList<harlune::ui::PickedPhoto> photos = co_await std::move(picking);
    // An empty list is a cancelled pick, which ends quietly: no message and no added().
    if (!self || photos.isEmpty())
        co_return;
    QList<QByteArray> pictures;
    for (const harlune::ui::PickedPhoto& photo : photos)
        pictures.append(photo.bytes);
    auto preparing = preparedTexts(std::move(pictures));
    const QStringList texts = co_await std::move(preparing);
    if (!self)
        co_return;
    auto saver = std::make_shared<RpcReceiptSaver>(
        RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data())));
    // The scanner lives in this coroutine's frame, so it stays valid until the scan is finished.
    RpcReceiptScanApi scanner(saver, local);
    auto scanned = scanner.scan(texts);
    co_await std::move(scanned);
    if (!self)
        co_return;
    // A failed scan throws past this point into _press, so the message and added() come only after
    // success.
    message(word(QStringLiteral("added")));
    emit added();
}

} // namespace brenvik

#include "moc_scan_receipt_button.cpp"
