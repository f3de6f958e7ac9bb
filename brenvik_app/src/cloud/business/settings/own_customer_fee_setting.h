#pragma once

#include "brenvik_app/src/cloud/business/settings/own_customer_fee.h"
#include "brenvik_app/src/cloud/business/settings/setting_section.h"

#include <QCoroTask>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace brenvik {

// The settings section where the business chooses how commission is charged on its own customers'
// collection orders. The chips are the service's choices; a change is confirmed first and the chips then
// follow the service's answer, never a guess of the client.
class OwnCustomerFeeSetting : public SettingSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Neither a fee nor an error yet: the skeleton shows.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // One map per choice: "mode", "label", "selected", "key".
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // title, intro, retry.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Asks (context, title, body, confirm label, confirm key); true only for yes. askConfirm unless
    // replaced.
    using Confirm =
        std::function<QCoro::Task<bool>(QPointer<QQuickItem>, QString, QString, QString, QString)>;
    static Confirm confirm;

    explicit OwnCustomerFeeSetting(QObject* parent = nullptr);

    const std::optional<OwnCustomerFee>& fee() const { return _fee; }
    bool loaded() const { return _fee.has_value(); }
    bool loading() const { return !_fee && !_error; }
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    QVariantList chips() const;
    QString note() const;
    QVariantMap words() const;
    // The chip's label: the service's text, followed by " of the food" unless the mode is "flat".
    QString chipLabel(const OwnCustomerFeeChoice& choice) const;
    // The question asked before a change to `choice`: title and body.
    QString confirmTitle(const OwnCustomerFeeChoice& choice) const;
    QString confirmBody(const OwnCustomerFeeChoice& choice) const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void choose(const QString& mode);
    QCoro::Task<void> _load();
    QCoro::Task<void> _choose(QString mode);

protected:
    void opened() override;

private:
    std::optional<OwnCustomerFee> _fee{};
    std::optional<QString> _error{};
    bool _busy = false;
    // Counts reads and changes: only the latest one's answer is shown.
    quint64 _serial = 0;
};

} // namespace brenvik
