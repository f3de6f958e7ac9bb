/*
 * Loads the hand-over photo of one order and offers it to QML as a data address, together with
 * busy, loaded and error states. The setters store a value and announce it; those for the session,
 * tenant, app and order then call loadWhenReady, which starts load once a session, a tenant and an
 * order are there. load begins the coroutine fetch under a new run number, and fetch writes its
 * result only while that number is still the newest.
 */
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_view.h"

#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/handover/collect_handover.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"

#include <QBuffer>
#include <QImageReader>

namespace brenvik {

Json orderOfVariant(const QVariant& order) {
    Json id = platform::fromVariant(order);
    // A number that went through QML arrives as a real; the order's id is the whole number.
    if (id.is_number_float()) {
        // 42.0 becomes the whole number 42, since the cast to qint64 and back gives the same
        // value; 42.5 would come back as 42 and so stays a real.
        const double value = id.get<double>();
        if (value == static_cast<double>(static_cast<qint64>(value)))
            id = static_cast<qint64>(value);
    }
    return id;
}

HandoverEvidenceViewState::HandoverEvidenceViewState(QObject* parent)
    : platform::Notifier(parent) {}

QObject* HandoverEvidenceViewState::sessionObject() const {
    return _session.data();
}

void HandoverEvidenceViewState::setSessionObject(QObject* session) {
    // An object that is no CloudSession casts to null, which clears the session, and loadWhenReady
    // then does nothing.
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    _session = given;
    emit changed();
    loadWhenReady();
}

void HandoverEvidenceViewState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
    loadWhenReady();
}

void HandoverEvidenceViewState::setApp(qint64 app) {
    if (app == _app)
        return;
    _app = app;
    emit changed();
    loadWhenReady();
}

void HandoverEvidenceViewState::setOrder(const QVariant& order) {
    if (order == _order)
        return;
    _order = order;
    emit changed();
    loadWhenReady();
}

void HandoverEvidenceViewState::setCanManage(bool canManage) {
    if (canManage == _canManage)
        return;
    _canManage = canManage;
    emit changed();
}

void HandoverEvidenceViewState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QVariantMap HandoverEvidenceViewState::words() const {
    return handoverWords(_wording);
}

void HandoverEvidenceViewState::loadWhenReady() {
    // _loaded is set after a failed fetch too, so later setter calls start no second one; only
    // load() does.
    if (!_loaded && !_busy && _session && !_tenant.isEmpty() && _order.isValid())
        load();
}

void HandoverEvidenceViewState::load() {
    if (!_session || _tenant.isEmpty() || !_order.isValid())
        return;
    _busy = true;
    _error.clear();
    emit changed();
    platform::startGuarded(this, fetch(++_run), [this](std::exception_ptr failure) {
        _busy = false;
        _error = errorText(failure);
        emit changed();
    });
}

QCoro::Task<void> HandoverEvidenceViewState::fetch(int run) {
    // Turns null if the view is destroyed while the request is awaited.
    QPointer<HandoverEvidenceViewState> self(this);
    std::optional<QString> failed;
    std::optional<QByteArray> photo;
    try {
        auto fetching = fetchHandoverPhoto(_session->api(), _tenant, _app, orderOfVariant(_order));
        photo = co_await std::move(fetching);
    } catch (...) {
        failed = errorText(std::current_exception());
    }
    // self is tested first, because _run may not be read once the view is gone. After two calls of
    // load(), run 1 finds _run at 2 and leaves _busy alone, as run 2 is still under way.
    if (!self || run != _run)
        co_return;
    _busy = false;
    _loaded = true;
    _error = failed.value_or(QString());
    // A failed or empty answer also clears the photo of an earlier load.
    _photo = photo ? imageDataAddress(*photo) : QString();
    emit changed();
}

QString imageDataAddress(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // With no format given, the reader opens the buffer and detects the format from the bytes;
    // "png" leads to "data:image/png;base64,".
    const QByteArray format = reader.format();
    if (bytes.isEmpty() || format.isEmpty() || !reader.canRead())
        return {};
    return QStringLiteral("data:image/") + QString::fromLatin1(format) + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}

} // namespace brenvik

#include "moc_handover_evidence_view.cpp"
