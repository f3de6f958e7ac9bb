#pragma once

#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/cloud/session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the call-credit views share: the session they follow, their wording, the current workspace's
// entry in callCredits() and whether the person may open billing. Tells changed() whenever the session or
// the map changes.
class CallCreditView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY sessionChanged)
    // "en", "fa" or "faDigits"; empty: the localisation installed above the view.
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)

public:
    explicit CallCreditView(QObject* parent = nullptr);
    ~CallCreditView() override;

    QObject* sessionObject() const;
    CloudSession* session() const { return _session; }
    void setSessionObject(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    // The current workspace's call credit, when one was read.
    std::optional<CallCredit> entry() const;
    // "billing" among the current workspace's permissions; false without a workspace.
    bool billingAllowed() const;
    CreditWording currentWording() const;

signals:
    void changed();
    void sessionChanged();

protected:
    // A new session was set (not null).
    virtual void sessionSet() {}

private:
    QPointer<CloudSession> _session{};
    QString _wording{};
    QMetaObject::Connection _sessionChanges{};
};

} // namespace brenvik
