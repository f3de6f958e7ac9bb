#pragma once

#include "brenvik_app/src/cloud/business/website/site_screen_state.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class ControlApi;

// The fixed texts of the address screen by short name ("title", "warning", ...) in the wording "en", "fa"
// or "faDigits"; an unknown name comes back as given.
QString websiteAddressWord(const QString& wording, const QString& name);
// A sentence that ends in an address ("Current address: ", "To confirm, type "): in Persian the address is
// held left to right between isolates, and with Persian digits it keeps its Latin ones.
QString websiteAddressSentence(const QString& wording, const QString& name, const QString& address);

// GET "/api/t/{tenant}/sites/{site}/address": {"url", "domain", "google_task"?, "google_editor_url"?}.
QCoro::Task<Json> fetchWebsiteAddress(ControlApi& api, QString tenant, qint64 site);
// POST the same path with {"name", "confirmation", "confirmed": true}; the address after the change. Sent
// through the request path that asks for a step-up when the cloud wants one.
QCoro::Task<Json> changeWebsiteAddress(ControlApi& api, QString tenant, qint64 site, QString confirmation,
                                       QString name);

// "Website address — Danger zone": the warnings, the current address, the new name with the full address
// it gives, and the change only once that full address is typed again exactly. Loads once when shown; one
// change at a time. The view only lays this out.
class WebsiteAddressScreenState : public SiteScreenState {
    Q_OBJECT
    QML_NAMED_ELEMENT(WebsiteAddressScreenState)
    // The name field's and the confirmation field's texts, as typed.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    // Neither address data nor an error yet.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString currentLine READ currentLine NOTIFY changed)
    // "." and the service's domain after the name field.
    Q_PROPERTY(QString domainSuffix READ domainSuffix NOTIFY changed)
    // The second step: a full new address waits for its confirmation.
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString pendingAddress READ pendingAddress NOTIFY changed)
    Q_PROPERTY(QString confirmPrompt READ confirmPrompt NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    // The last change went through ("Website address changed.").
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    // Empty: no Google task (none, or not a text).
    Q_PROPERTY(QString googleTask READ googleTask NOTIFY changed)
    Q_PROPERTY(bool googleTaskShown READ googleTaskShown NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit WebsiteAddressScreenState(QObject* parent = nullptr);
    ~WebsiteAddressScreenState() override;

    const QString& name() const { return _name; }
    void setName(const QString& name);
    const QString& confirmation() const { return _confirmation; }
    void setConfirmation(const QString& confirmation);

    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    bool hasData() const { return _data.has_value(); }
    bool loading() const { return !_data && !_error; }
    const std::optional<Json>& data() const { return _data; }
    QString currentLine() const;
    QString domainSuffix() const;
    bool pending() const { return _pending.has_value(); }
    QString pendingAddress() const { return _pending.value_or(QString()); }
    QString confirmPrompt() const;
    bool canConfirm() const;
    QString confirmLabel() const;
    bool saved() const { return _saved; }
    QString googleTask() const;
    bool googleTaskShown() const;
    QVariantMap words() const;

    // "Review address change": the full new address waits for its confirmation.
    Q_INVOKABLE void review();
    // "Cancel": back to the first step, the name kept.
    Q_INVOKABLE void cancelReview();
    // "Confirm address change"; nothing unless the confirmation matches.
    Q_INVOKABLE void confirm();
    // "Open Google profile editor".
    Q_INVOKABLE void openGoogleEditor();

    QCoro::Task<void> _load();
    QCoro::Task<void> _save();

protected:
    void firstLoad() override;

private:
    QString say(const char* name) const;

    QString _name{};
    QString _confirmation{};
    std::optional<Json> _data{};
    std::optional<QString> _error{};
    std::optional<QString> _pending{};
    bool _busy = false;
    bool _saved = false;
};

} // namespace brenvik
