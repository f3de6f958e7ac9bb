#pragma once

#include "brenvik_app/src/cloud/site.h"
#include "platform/async/owned_work.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace brenvik {

class CloudSession;

// One shortcut card per website of the business that runs the live restaurant workspace; a tap opens that
// site's management page. The list is read once, when the card first has a session with a workspace; a
// failed read leaves the card empty, without an error.
class RestaurantWorkspaceCard : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    // One map per site: "app", "key".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    // title, subtitle.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Opens the management page of a site: (context, session, app id, title). The website settings put
    // theirs in place; without one a tap opens nothing.
    using Opener =
        std::function<QCoro::Task<void>(QPointer<QQuickItem>, QPointer<CloudSession>, qint64, QString)>;
    static Opener open;

    explicit RestaurantWorkspaceCard(QObject* parent = nullptr);
    ~RestaurantWorkspaceCard() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(CloudSession* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

    const std::vector<Site>& sites() const { return _sites; }
    QVariantList rows() const;
    bool opening() const { return _opening; }
    QVariantMap words() const;

    Q_INVOKABLE void openSite(qint64 app);
    QCoro::Task<void> _load();
    QCoro::Task<void> _open(qint64 app);

private:
    void sessionChanged();

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionWatch{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    std::vector<Site> _sites{};
    bool _opening = false;
    bool _started = false;
    // Last: the card's read and opening end before the rest of it goes.
    platform::OwnedWork _work;
};

} // namespace brenvik
