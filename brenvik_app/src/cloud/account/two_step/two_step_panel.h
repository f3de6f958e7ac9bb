#pragma once

#include "brenvik_app/src/cloud/step_up_settings.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

class SixDigitInput;
struct StepUpUpdate;

// The two-step verification panel of the account page: loads the settings once when first shown, then
// turns two-step verification on (the wizard) and off, manages the ways codes come by and the protected
// areas. One change runs at a time; answers that come after the panel went change nothing.
class TwoStepPanelModel : public SessionView, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // "loading", "error", "off" or "on".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* phone READ phone CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* code READ code CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    // "remove", "add" (ready without a new set-up) or "setup".
    Q_PROPERTY(QString totpAction READ totpAction NOTIFY changed)
    Q_PROPERTY(bool smsShown READ smsShown NOTIFY changed)
    Q_PROPERTY(bool smsConfirmed READ smsConfirmed NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString totpSubtitle READ totpSubtitle NOTIFY changed)
    Q_PROPERTY(QString smsSubtitle READ smsSubtitle NOTIFY changed)
    Q_PROPERTY(QString emailSubtitle READ emailSubtitle NOTIFY changed)
    Q_PROPERTY(QString phoneHint READ phoneHint NOTIFY changed)
    // One {key, label, description, on, locked} per protected area, in the catalogue's order.
    Q_PROPERTY(QVariantList areas READ areas NOTIFY changed)

public:
    explicit TwoStepPanelModel(QObject* parent = nullptr);
    ~TwoStepPanelModel() override;

    QString view() const;
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    QString errorText() const { return _error.value_or(QString()); }
    bool codeSent() const { return _codeSent; }
    harlune::ui::TextController* phone() { return &_phone; }
    SixDigitInput* code() const { return _code; }
    const std::optional<StepUpSettings>& settings() const { return _settings; }
    bool enabled() const { return _settings && _settings->enabled; }
    QString totpAction() const;
    bool smsShown() const { return _settings && _settings->smsAvailable; }
    bool smsConfirmed() const { return _settings && _settings->smsPhone.has_value(); }
    QString intro() const;
    QString totpSubtitle() const;
    QString smsSubtitle() const;
    QString emailSubtitle() const;
    QString phoneHint() const;
    QVariantList areas() const;

    // A fixed text of the panel in its wording.
    Q_INVOKABLE QString word(const QString& name) const;
    Q_INVOKABLE void load();
    Q_INVOKABLE void turnOn();
    Q_INVOKABLE void turnOff();
    // The authenticator row's button.
    Q_INVOKABLE void totpPressed();
    Q_INVOKABLE void removePhone();
    Q_INVOKABLE void sendPhoneCode();
    Q_INVOKABLE void confirmPhone();
    Q_INVOKABLE void setArea(const QString& key, bool on);

    // The areas list sent after the switch of `key` moved to `on`: the catalogue's order, the other keys as
    // the settings have them, keys outside the catalogue left out.
    static QStringList areasAfter(const QStringList& current, const QString& key, bool on);

    void classBegin() override {}
    void componentComplete() override;

    QCoro::Task<void> _load();
    QCoro::Task<bool> _save(std::function<QCoro::Task<StepUpSettings>()> action, std::optional<QString> done);
    QCoro::Task<void> _turnOn();
    QCoro::Task<void> _turnOff();
    QCoro::Task<void> _setUpAuthenticator();
    QCoro::Task<void> _sendPhoneCode();
    QCoro::Task<void> _confirmPhone();

Q_SIGNALS:
    // A load or a change ended (tests wait on it).
    void settled();

protected:
    void sessionSet() override;

private:
    QString currentWording() const;
    QQuickItem* context() const;
    void snack(const QString& text) const;
    void startFirstLoad();
    void saveUpdate(StepUpUpdate update, std::optional<QString> done);

    std::optional<StepUpSettings> _settings{};
    std::optional<QString> _error{};
    bool _loading = false;
    bool _saving = false;
    bool _codeSent = false;
    bool _complete = false;
    bool _loaded = false;
    harlune::ui::TextController _phone{};
    SixDigitInput* _code = nullptr;
};

} // namespace brenvik
