#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class PartnerApi;
class PartnerOnboardingState;

// What every body of an onboarding step shares: the screen it is shown in, the screen's profile and
// editable rule, and the save the screen asks for before it changes step. A body attaches itself to its
// screen when the screen is set, so that the screen reaches the body that is shown now, and detaches when it
// goes; the screen always asks the latest attached body.
class PartnerStepBodyState : public platform::Notifier {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(brenvik::PartnerOnboardingState* screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(QString wording READ wording NOTIFY changed)

public:
    explicit PartnerStepBodyState(QObject* parent = nullptr);
    ~PartnerStepBodyState() override;

    PartnerOnboardingState* screen() const { return _screen.data(); }
    void setScreen(PartnerOnboardingState* screen);

    // The screen's partner profile; an empty object without a screen or a profile.
    Json profile() const;
    bool editable() const;
    bool canManage() const;
    QString wording() const;
    QString tenant() const;
    // The screen's partner requests; null without a screen or before it has a session.
    PartnerApi* api() const;

    // Stores the body's inputs; true lets the screen move on, false keeps it on the step. A failure is
    // the screen's to show.
    virtual QCoro::Task<bool> save();

signals:
    // A sentence for the snack bar above the screen (also shown there when the screen has a context).
    void snackShown(const QString& text);

protected:
    // Shows `text` in the snack bar above the screen's context item.
    void showSnack(const QString& text);
    // Called once, when the body first has its screen: the moment to read the profile into its inputs.
    virtual void started() {}

private:
    QPointer<PartnerOnboardingState> _screen{};
    bool _started = false;
};

} // namespace brenvik
