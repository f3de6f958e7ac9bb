#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"
#include "brenvik_app/src/cloud/business/settings/setting_section.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

// The state pill of the partner status card.
struct PartnerStatePill {
    QString label{};
    // A Pill tone: "blue", "amber", "red" or "neutral".
    QString tone{};
};

// The pill for a profile state in a wording ("en", "fa", "faDigits"); none where it is hidden, which is
// with verification off unless the state is "suspended" or "closed".
std::optional<PartnerStatePill> partnerStatePill(const QString& state, bool verificationEnabled,
                                                 const QString& wording);

// The page on which a business becomes a card-payments partner: the status card, the ownership panel's
// identity and the five steps, one at a time. Every move to another step first has the shown body store its
// inputs and then records the reached step on the service, both only while the details are editable, so that
// the next visit resumes there. Answers that arrive after the page is gone are dropped.
class PartnerOnboardingState : public SettingSection {
    Q_OBJECT
    QML_ELEMENT
    // A partner answer has been received.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY changed)
    Q_PROPERTY(QString stepId READ stepId NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    // The page's fixed words: "back", "retry", "loading".
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // A failed first load: its sentence and "Try again" stand in for the page.
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)
    // The step frame.
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
    Q_PROPERTY(QString stepText READ stepText NOTIFY changed)
    Q_PROPERTY(bool backShown READ backShown NOTIFY changed)
    Q_PROPERTY(bool forwardShown READ forwardShown NOTIFY changed)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY changed)
    // The ownership panel is made afresh whenever this changes.
    Q_PROPERTY(QString ownershipKey READ ownershipKey NOTIFY changed)
    // The status card.
    Q_PROPERTY(bool verifiedTick READ verifiedTick NOTIFY changed)
    Q_PROPERTY(bool statePillShown READ statePillShown NOTIFY changed)
    Q_PROPERTY(QString statePillLabel READ statePillLabel NOTIFY changed)
    Q_PROPERTY(QString statePillTone READ statePillTone NOTIFY changed)
    Q_PROPERTY(QString listingLabel READ listingLabel NOTIFY changed)
    Q_PROPERTY(QString listingTone READ listingTone NOTIFY changed)
    // Empty when hidden.
    Q_PROPERTY(QString reasonLine READ reasonLine NOTIFY changed)
    Q_PROPERTY(QStringList blockerLines READ blockerLines NOTIFY changed)
    Q_PROPERTY(QString statusNote READ statusNote NOTIFY changed)
    Q_PROPERTY(bool submitShown READ submitShown NOTIFY changed)
    // Empty when nothing is missing.
    Q_PROPERTY(QString missingLine READ missingLine NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)

public:
    explicit PartnerOnboardingState(QObject* parent = nullptr);
    ~PartnerOnboardingState() override;

    // The partner requests of the session's client; null before a session is set.
    PartnerApi* api() const { return _api.get(); }

    const std::optional<Json>& partner() const { return _partner; }
    // The last answer, read loosely; empty before the first.
    const PartnerAnswer& answer() const { return _answer; }
    bool loaded() const { return _partner.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    int stepIndex() const { return _stepIndex; }
    QString stepId() const;
    bool busy() const { return _busy; }

    // The answer's "profile" object; empty before an answer and when it has none.
    Json profile() const;
    // The answer's "canManage" exactly true.
    bool canManage() const;
    // canManage, and the profile's state one of those in which the details may change.
    bool editable() const;

    QVariantMap words() const;
    bool retryShown() const;
    QString heading() const;
    qreal progress() const;
    QString stepText() const;
    bool backShown() const;
    bool forwardShown() const;
    QString forwardLabel() const;
    QString ownershipKey() const;

    bool verifiedTick() const;
    bool statePillShown() const;
    QString statePillLabel() const;
    QString statePillTone() const;
    QString listingLabel() const;
    QString listingTone() const;
    QString reasonLine() const;
    QStringList blockerLines() const;
    QString statusNote() const;
    bool submitShown() const;
    QString missingLine() const;
    QString submitLabel() const;
    bool submitEnabled() const;

    // Reads the partner record; with `resume` the saved step becomes the current one.
    QCoro::Task<void> load(bool resume = false);
    // The body's way to store its fields: "step" is set to the current step's id and the record becomes the
    // answer. A failure reaches the caller.
    QCoro::Task<void> saveProfile(Json fields);
    // Saves the shown step (while editable) and moves to `index`, clamped to the steps; the reached step is
    // recorded on the service while the record, as the save left it, is editable. Nothing while busy.
    QCoro::Task<void> goTo(int index);
    // Sends the application for verification.
    QCoro::Task<void> _submit();

    Q_INVOKABLE void back();
    Q_INVOKABLE void forward();
    Q_INVOKABLE void submit();
    // Reads the record again after a failed first load (the saved step is resumed).
    Q_INVOKABLE void retry();

    // The body shown now; the screen asks it to save before a move.
    void attachBody(PartnerStepBodyState* body);
    void detachBody(PartnerStepBodyState* body);
    PartnerStepBodyState* body() const { return _body.data(); }

protected:
    void opened() override;

private:
    void setPartner(Json partner);
    // The state pill of the current answer; none where it is hidden.
    std::optional<PartnerStatePill> statePill() const;
    bool verificationOn() const;
    void startGuardedMove(int index);

    std::unique_ptr<PartnerApi> _api{};
    std::optional<Json> _partner{};
    PartnerAnswer _answer{};
    std::optional<QString> _error{};
    int _stepIndex = 0;
    bool _busy = false;
    QPointer<PartnerStepBodyState> _body{};
};

} // namespace brenvik
