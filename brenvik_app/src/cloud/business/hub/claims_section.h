#pragma once

#include "brenvik_app/src/claims/business_claims_page.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// The "Order claims" section: the claims page of the hub's workspace over the session's client. The page
// is made once both are known and made afresh when either changes; it goes with its session.
class HubClaims : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession of the signed-in person.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY pageChanged)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY pageChanged)
    // The BusinessClaimsPage; null until both are set.
    Q_PROPERTY(QObject* page READ pageObject NOTIFY pageChanged)
public:
    explicit HubClaims(QObject* parent = nullptr);
    ~HubClaims() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    QObject* pageObject() const;
    BusinessClaimsPage* page() const { return _page; }

signals:
    void pageChanged();

private:
    void remake();

    QPointer<CloudSession> _session{};
    QString _tenant{};
    QPointer<BusinessClaimsPage> _page{};
};

} // namespace brenvik
