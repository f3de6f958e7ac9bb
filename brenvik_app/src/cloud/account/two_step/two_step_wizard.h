#pragma once

#include "brenvik_app/src/cloud/account/two_step/totp_key.h"
#include "brenvik_app/src/cloud/step_up_settings.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

class CloudSession;
class SixDigitInput;

// The set-up wizard that turns two-step verification on: choose the ways, set each one up with a real
// code, choose the protected areas, and a summary of what the final save answered. Every request runs
// through run(), one at a time; nothing changes after the wizard closed, except the session's settings,
// which the final save still updates.
class TwoStepWizardState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TwoStepWizardState)
    QML_UNCREATABLE("openTwoStepWizard makes the wizard's state.")
    // "choose", "setUp", "areas" or "done".
    Q_PROPERTY(QString step READ step NOTIFY changed)
    // The way being set up ("totp", "sms", "email"); empty outside the set-up step.
    Q_PROPERTY(QString method READ method NOTIFY changed)
    Q_PROPERTY(QStringList chosen READ chosen NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString info READ infoText NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The way being set up needs no new set-up: its ready row shows.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString readyText READ readyText NOTIFY changed)
    Q_PROPERTY(bool phoneSent READ phoneSent NOTIFY changed)
    Q_PROPERTY(bool emailSent READ emailSent NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(brenvik::TotpKey* key READ key CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* phone READ phone CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* totpCode READ totpCode CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* phoneCode READ phoneCode CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* emailCode READ emailCode CONSTANT)
    // One {key, title, badge, badgeTone, description, chosen, available} per way.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString phoneHint READ phoneHint CONSTANT)
    Q_PROPERTY(QString emailLead READ emailLead NOTIFY changed)
    Q_PROPERTY(QString areasLead READ areasLead NOTIFY changed)
    // One {key, label, description, on, locked} per area.
    Q_PROPERTY(QVariantList areaRows READ areaRows NOTIFY changed)
    // The done step's lines.
    Q_PROPERTY(QStringList comeBy READ comeBy NOTIFY changed)
    Q_PROPERTY(QStringList askedBefore READ askedBefore NOTIFY changed)
    Q_PROPERTY(QString wording READ wording CONSTANT)

public:
    enum class Step { choose, setUp, areas, done };

    TwoStepWizardState(CloudSession* session, StepUpSettings settings, QString wording,
                       QObject* parent = nullptr);

    QString step() const;
    Step stepValue() const { return _step; }
    QString method() const;
    QStringList chosen() const { return _methods(); }
    bool busy() const { return _busy; }
    QString errorText() const { return _error.value_or(QString()); }
    QString infoText() const { return _info.value_or(QString()); }
    QString eyebrow() const;
    QString title() const;
    bool ready() const;
    QString readyText() const;
    bool phoneSent() const { return _phoneSent; }
    bool emailSent() const { return _emailSent; }
    bool copied() const { return _copied; }
    TotpKey* key() { return &_key; }
    harlune::ui::TextController* phone() { return &_phone; }
    SixDigitInput* totpCode() const { return _totpCode; }
    SixDigitInput* phoneCode() const { return _phoneCode; }
    SixDigitInput* emailCode() const { return _emailCode; }
    QVariantList cards() const;
    QString phoneHint() const;
    QString emailLead() const;
    QString areasLead() const;
    QVariantList areaRows() const;
    QStringList comeBy() const;
    QStringList askedBefore() const;
    const QString& wording() const { return _wording; }
    const StepUpSettings& settings() const { return _settings; }
    const QSet<QString>& areas() const { return _areas; }
    const QSet<QString>& confirmed() const { return _confirmed; }
    int methodIndex() const { return _index; }
    bool finished() const { return _finished; }

    Q_INVOKABLE QString word(const QString& name) const;
    // A tap on a way's card or check box.
    Q_INVOKABLE void toggleMethod(const QString& method);
    Q_INVOKABLE void setArea(const QString& key, bool on);
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    Q_INVOKABLE void useIt();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void sendEmail();
    Q_INVOKABLE void confirmEmail();
    Q_INVOKABLE void sendPhone();
    Q_INVOKABLE void confirmPhone();
    Q_INVOKABLE void confirmTotp();
    Q_INVOKABLE void copyKey();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void close();
    // The wizard is gone.
    void dispose();

    // The chosen ways in the fixed order.
    QStringList _methods() const;
    void _toSetUp();
    void _enter();
    void _back();
    void _methodDone(const QString& method);
    QCoro::Task<void> _sendEmail();
    QCoro::Task<void> _confirmEmail();
    QCoro::Task<void> _sendPhone();
    QCoro::Task<void> _confirmPhone();
    QCoro::Task<void> _confirmTotp();
    QCoro::Task<void> _finish();
    QCoro::Task<void> _setUpTotp();

Q_SIGNALS:
    void changed();
    void closeRequested(bool done);
    // A request ended (tests wait on it).
    void settled();

private:
    // Runs `action` when not busy: true when it succeeded and the wizard is still shown.
    QCoro::Task<bool> _run(std::function<QCoro::Task<void>()> action);
    void notify() { Q_EMIT changed(); }
    bool shown() const { return !_disposed; }

    QPointer<CloudSession> _session{};
    StepUpSettings _settings{};
    QString _wording{};
    QString _country{};
    Step _step = Step::choose;
    QSet<QString> _chosen{};
    QSet<QString> _confirmed{};
    int _index = 0;
    QSet<QString> _areas{};
    bool _busy = false;
    std::optional<QString> _error{};
    std::optional<QString> _info{};
    TotpKey _key{};
    bool _copied = false;
    harlune::ui::TextController _phone{};
    SixDigitInput* _totpCode = nullptr;
    SixDigitInput* _phoneCode = nullptr;
    SixDigitInput* _emailCode = nullptr;
    bool _phoneSent = false;
    bool _emailSent = false;
    bool _disposed = false;
    bool _finished = false;
};

// Shows the wizard over the window of `context` as a modal dialog that a press outside does not close;
// true only when the person left through "Done".
QCoro::Task<bool> openTwoStepWizard(QQuickItem* context, CloudSession& session, StepUpSettings settings);

} // namespace brenvik
