#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The card payments step: the host page's way into card payments, with a note in front of it until the
// partner agreement is accepted. It keeps nothing of its own: the capability is read from the screen's
// partner answer every time it changes, and there is nothing to store before a move.
class PaymentsBodyState : public PartnerStepBodyState {
    Q_OBJECT
    QML_ELEMENT
    // The answer's "capabilities"."paymentsAllowed" is the boolean true.
    Q_PROPERTY(bool paymentsAllowed READ paymentsAllowed NOTIFY changed)
    // Shown while payments are not allowed.
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    explicit PaymentsBodyState(QObject* parent = nullptr);

    bool paymentsAllowed() const;
    QString note() const;
};

} // namespace brenvik
