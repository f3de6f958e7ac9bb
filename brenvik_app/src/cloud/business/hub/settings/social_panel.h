#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/cloud/business/hub/settings/social_account.h"
#include "brenvik_app/src/market/ui_shared/place_social.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// A suggested username for an account that has none: a handle or a profile link, or nothing.
using SocialSuggestion = std::function<QCoro::Task<std::optional<QString>>()>;

// The social panel of the business settings: the business app's Instagram account named by its username
// (no sign-in), how the cloud sees it and the posts customers see. Shows nothing until the first load.
class SocialPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The hub's HubScope, as a value: the session, the tenant, the overview's app and the engine whose
    // business details suggest a username.
    Q_PROPERTY(QVariant scope READ scopeValue WRITE setScopeValue NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "social-" + the account's network.
    Q_PROPERTY(QString panelKey READ panelKey NOTIFY changed)
    // The network's display name ("Instagram").
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY changed)
    // The username field's text.
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY changed)
    // Shown under the field; empty: none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasUsername READ hasUsername NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    // "notFound", "unavailable", "preview", "noPosts", or empty without a username.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    // "@" + the username, and "on Instagram".
    Q_PROPERTY(QString handle READ handle NOTIFY changed)
    Q_PROPERTY(QString onNetwork READ onNetwork NOTIFY changed)
    // The first 6 posts: {"image", "caption", "type"}.
    Q_PROPERTY(QVariantList posts READ posts NOTIFY changed)
    // The account's header and those posts as customers see them on the business's page; a tap opens the
    // post or the profile as openPost and openProfile do.
    Q_PROPERTY(PlaceSocialState* feed READ feed CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SocialPanelState(QObject* parent = nullptr);

    QVariant scopeValue() const;
    void setScopeValue(const QVariant& scope);
    // The account's front and the suggestion source (may be empty).
    void setApi(BusinessSocialApi api, SocialSuggestion suggestion);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool shown() const { return _account.has_value(); }
    QString panelKey() const;
    QString name() const;
    QString explanation() const;
    QString fieldLabel() const;
    const QString& field() const { return _field; }
    void setField(const QString& field);
    const QString& error() const { return _error; }
    bool busy() const { return _busy; }
    bool hasUsername() const { return _account && _account->username; }
    QString saveLabel() const;
    QString note() const;
    QString noteText() const;
    QString handle() const;
    QString onNetwork() const;
    QVariantList posts() const;
    PlaceSocialState* feed() const { return _feed; }
    QVariantMap words() const;
    const std::optional<PlaceSocialAccount>& account() const { return _account; }

    // The panel was shown: the first load (once), as soon as it has its account's front.
    Q_INVOKABLE void start();
    Q_INVOKABLE void save();
    // Asks above `context` whether to remove the account; when yes, removes it and loads again.
    Q_INVOKABLE void remove(QQuickItem* context);
    // The shown post's own link, else the feed's profile, else Instagram's profile of the username.
    Q_INVOKABLE QString postLink(int index) const;
    Q_INVOKABLE QString profileLink() const;
    Q_INVOKABLE void openPost(int index);
    Q_INVOKABLE void openProfile();

    // The steps, awaitable.
    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    QCoro::Task<void> _remove(QPointer<QQuickItem> context);

signals:
    void changed();

private:
    void apply(PlaceSocialAccount taken);
    // The preview's feed: the shown posts and the profile's link.
    void showFeed();
    static void open(const QString& link);

    PlaceSocialState* _feed = nullptr;

    BusinessSocialApi _api{};
    SocialSuggestion _suggestion{};
    HubScope _scope{};
    QString _wording = QStringLiteral("en");
    std::optional<PlaceSocialAccount> _account{};
    QString _field{};
    QString _error{};
    bool _busy = false;
    bool _wanted = false;
    bool _started = false;
};

// The "instagram" entry of the business details' social links over the scope's engine; none without one.
SocialSuggestion instagramSuggestion(RpcBusinessApi api);

} // namespace brenvik
