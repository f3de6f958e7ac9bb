#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"
#include "brenvik_app/src/cloud/business/hub/hub_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class QQuickItem;

namespace brenvik {

class CloudSession;

// The grow page: which of its sections the person may see, the requests its sections make, and the actions
// they share (copying a link, the QR card designer). Holds the hub's scope and nothing else of its own.
class GrowScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GrowScreenState)
    // The hub's HubScope, as a value.
    Q_PROPERTY(QVariant scope READ scopeValue WRITE setScopeValue NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // "growth.kit": the app and the links sections.
    Q_PROPERTY(bool kitAllowed READ kitAllowed NOTIFY changed)
    // "growth.view": results, campaigns, loyalty and budget.
    Q_PROPERTY(bool viewAllowed READ viewAllowed NOTIFY changed)
    // "growth.change": the controls that change campaigns, loyalty or the budget.
    Q_PROPERTY(bool changeAllowed READ changeAllowed NOTIFY changed)
    Q_PROPERTY(QObject* session READ sessionObject NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The page was given a QR card designer to open; without one the print button is left out.
    Q_PROPERTY(bool designerGiven READ designerGiven WRITE setDesignerGiven NOTIFY changed)
    Q_PROPERTY(bool qrDesignerOffered READ qrDesignerOffered NOTIFY changed)

public:
    // Where the sections' data come from; the real ones ask the cloud through the session's client.
    struct Loaders {
        std::function<QCoro::Task<std::vector<KitPlace>>(CloudSession*, QString)> kit;
        std::function<QCoro::Task<Json>(CloudSession*, QString)> metrics;
    };
    static Loaders realLoaders();

    explicit GrowScreenState(QObject* parent = nullptr);

    const HubScope& scope() const { return _scope; }
    void setScope(HubScope scope);
    QVariant scopeValue() const;
    void setScopeValue(const QVariant& scope);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool kitAllowed() const;
    bool viewAllowed() const;
    bool changeAllowed() const;
    QObject* sessionObject() const;
    QVariantMap words() const;

    const Loaders& loaders() const { return _loaders; }
    // Loaders given here answer without a session (benches and tests).
    void setLoaders(Loaders loaders) {
        _loaders = std::move(loaders);
        _givenLoaders = true;
    }
    // A load can be asked: there is a session, or loaders of someone's own.
    bool canLoad() const { return _givenLoaders || session() != nullptr; }
    CloudSession* session() const;
    // The workspace id; empty without a workspace.
    QString tenant() const;

    // Puts the link on the clipboard; then, while `context` is still shown, the snack bar `copied`. A
    // refusal shows its own sentence instead.
    Q_INVOKABLE void copyLink(const QString& link, const QString& copied, QQuickItem* context);
    // The print button: asks for the QR card designer of the business's app when the hub has its engine model
    // and knows the app, and a designer was given; otherwise nothing at all.
    Q_INVOKABLE void openQrDesigner();
    bool designerGiven() const { return _designerGiven; }
    void setDesignerGiven(bool given);
    bool qrDesignerOffered() const { return _designerGiven; }

    QCoro::Task<void> _copyLink(QString link, QString copied, QPointer<QQuickItem> context);

signals:
    void changed();
    // The page opens the designer over `engineModel` for the business app `app`.
    void qrDesignerWanted(QObject* engineModel, qint64 app);

private:
    HubScope _scope{};
    QString _wording = QStringLiteral("en");
    Loaders _loaders = realLoaders();
    bool _givenLoaders = false;
    bool _designerGiven = false;
};

} // namespace brenvik
