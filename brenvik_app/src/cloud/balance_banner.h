#pragma once

#include "brenvik_app/src/cloud/call_credit_view.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The banner above every page while the session's wallet is blocked: owners and admins may add balance,
// everyone may hide it until the next wallet error.
class BalanceBannerModel : public CallCreditView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(QString hideLabel READ hideLabel NOTIFY changed)

public:
    explicit BalanceBannerModel(QObject* parent = nullptr);

    bool shown() const;
    // The owner or an admin of the current workspace.
    bool canAdd() const;
    QString text() const;
    QString addLabel() const;
    QString hideLabel() const;

    // Opens "Plan & billing" at "tokens" and lowers the flag once the page is closed; without a
    // navigator nothing happens.
    Q_INVOKABLE void add();
    Q_INVOKABLE void hide();
};

} // namespace brenvik
