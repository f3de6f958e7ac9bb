/*
 * Decides whether the way in to a receipt is shown and makes the api for its capture page.
 * Everything rests on the session set from QML: its changed() is passed on as this object's own,
 * so the bound properties are read again when the workspace or its permissions move. openApi()
 * goes through the same shown() check as the button.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/add_from_receipt.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {
Q_LOGGING_CATEGORY(addLog, "brenvik.deliveries.receipts")
}

AddFromReceiptState::AddFromReceiptState(QObject* parent)
    : QObject(parent) {}

QObject* AddFromReceiptState::sessionObject() const {
    return _session.data();
}

void AddFromReceiptState::setSessionObject(QObject* session) {
    // An object of another type casts to null and is treated as no session.
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (cloud == _session)
        return;
    // Without this the former session would go on triggering changed() here.
    if (_session)
        disconnect(_session, nullptr, this, nullptr);
    _session = cloud;
    if (_session)
        connect(_session, &CloudSession::changed, this, &AddFromReceiptState::changed);
    emit changed();
}

void AddFromReceiptState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

// False without a session or a current workspace. openApi() relies on this check before it uses
// _session.
bool AddFromReceiptState::shown() const {
    if (!_session || !_session->workspace())
        return false;
    const Workspace& workspace = *_session->workspace();
    return workspace.isAdmin() || workspace.can(QStringLiteral("receipts"));
}

QString AddFromReceiptState::label() const {
    return receiptWord(QStringLiteral("addFromReceipt"), _wording);
}

QString AddFromReceiptState::pageTitle() const {
    return receiptWord(QStringLiteral("titlePhotos"), _wording);
}

QObject* AddFromReceiptState::engineModel() const {
    // The cast fixes which base the QObject pointer is taken from: the AppModel of the session's
    // model.
    return _session ? static_cast<harlune::ui::AppModel*>(_session->model()) : nullptr;
}

// Each call makes a new handle with this object as parent, so one that is not deleted earlier
// stays until this state goes.
DeliveriesApiHandle* AddFromReceiptState::openApi() {
    if (!shown())
        return nullptr;
    try {
        std::shared_ptr<DeliveriesApi> api =
            DeliveriesApi::make(static_cast<harlune::ui::AppModel*>(_session->model()));
        return new DeliveriesApiHandle(std::move(api), this);
    } catch (const std::exception& error) {
        // A standard exception ends here as a logged warning and null, so the caller has to test
        // the result before opening the page.
        qCWarning(addLog) << "No receipt page without an engine:" << error.what();
        return nullptr;
    }
}

} // namespace brenvik

#include "moc_add_from_receipt.cpp"
