#pragma once

#include "brenvik_app/src/cloud/business/settings/setting_section.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

namespace brenvik {

// The panel where the business records its VAT number in its partner profile. The number is sent exactly
// as typed. It can be saved only once the stored number was read: after a failed read a save would replace
// the stored number with an empty field, so the panel offers "Try again" instead.
class RestaurantVatSetting : public SettingSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The field and the save button react.
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    // label, hint, line, save, saving, retry.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit RestaurantVatSetting(QObject* parent = nullptr);

    const QString& number() const { return _number; }
    void setNumber(const QString& number);
    bool loading() const { return _loading; }
    bool loaded() const { return _loaded; }
    bool saving() const { return _saving; }
    QString error() const { return _error.value_or(QString()); }
    bool editable() const { return _loaded && !_loading && !_saving; }
    QVariantMap words() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void save();
    QCoro::Task<void> _load();
    QCoro::Task<void> _save();

protected:
    void opened() override;

private:
    QString _number{};
    bool _loading = true;
    bool _loaded = false;
    bool _saving = false;
    std::optional<QString> _error{};
};

} // namespace brenvik
