#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The allergens step: how the kitchen handles the 14 allergens and the promise to keep each dish's allergens
// up to date. Both start from the profile once, when the body first has its screen, and are stored when the
// screen moves on; the service, not the body, says what is still missing.
class AllergensBodyState : public PartnerStepBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    // note, procedures, hint, confirm.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit AllergensBodyState(QObject* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);
    bool confirmed() const { return _confirmed; }
    void setConfirmed(bool confirmed);
    QVariantMap words() const;

    // Stores the procedures (trimmed) and the promise through the screen; a failure is the screen's to show.
    QCoro::Task<bool> save() override;

protected:
    void started() override;

private:
    QString _text{};
    bool _confirmed = false;
};

} // namespace brenvik
