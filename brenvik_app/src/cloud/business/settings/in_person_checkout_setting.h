#pragma once

#include "brenvik_app/src/cloud/business/settings/setting_section.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

namespace brenvik {

// The settings section that decides whether customers may order unpaid and pay in person, by cash or
// card, under which conditions and up to which amounts. Each switch sends only its own key; the limits are
// typed in whole pence and sent together. The switches always show the service's last answer.
class InPersonCheckoutSetting : public SettingSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool cash READ cash NOTIFY changed)
    Q_PROPERTY(bool card READ card NOTIFY changed)
    Q_PROPERTY(bool phoneVerified READ phoneVerified NOTIFY changed)
    Q_PROPERTY(QString maxInput READ maxInput WRITE setMaxInput NOTIFY changed)
    Q_PROPERTY(QString firstInput READ firstInput WRITE setFirstInput NOTIFY changed)
    Q_PROPERTY(QString cardHelp READ cardHelp NOTIFY changed)
    // title, intro, cash, card, phone, phoneLine, maxLabel, firstLabel, limitsNote, save, retry.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit InPersonCheckoutSetting(QObject* parent = nullptr);

    const std::optional<Json>& settings() const { return _settings; }
    bool loaded() const { return _settings.has_value(); }
    bool loading() const { return !_settings && !_error; }
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    bool cash() const { return flag("cash"); }
    bool card() const { return flag("card"); }
    bool phoneVerified() const { return flag("phone_verified_required"); }
    const QString& maxInput() const { return _maxInput; }
    void setMaxInput(const QString& text);
    const QString& firstInput() const { return _firstInput; }
    void setFirstInput(const QString& text);
    QString cardHelp() const { return cardHelpFor(_settings.value_or(Json::object()), wording()); }
    // The card switch's help line for these settings.
    static QString cardHelpFor(const Json& settings, const QString& wording);
    QVariantMap words() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void setCash(bool on);
    Q_INVOKABLE void setCard(bool on);
    Q_INVOKABLE void setPhoneVerified(bool on);
    Q_INVOKABLE void saveLimits();
    // Reads the settings without a body, or sends the keys in `body`.
    QCoro::Task<void> _send(std::optional<Json> body);
    QCoro::Task<void> _limits();

protected:
    void opened() override;

private:
    bool flag(const char* key) const;
    void change(const char* key, bool on);

    std::optional<Json> _settings{};
    std::optional<QString> _error{};
    bool _busy = false;
    QString _maxInput{};
    QString _firstInput{};
    // What the last answer put into each input: an input still showing it holds nothing typed.
    QString _maxShown{};
    QString _firstShown{};
    quint64 _serial = 0;
};

} // namespace brenvik
