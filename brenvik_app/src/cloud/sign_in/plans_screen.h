#pragma once

#include "brenvik_app/src/cloud/billing.h"

#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;
class ControlApi;

// GET "/api/billing/plans" without the access token: the catalogue's "plans" in the answer's order. An
// element the client cannot read (not an object, a field of the wrong kind) is left out, so one odd plan
// never hides the others.
QCoro::Task<std::vector<Plan>> fetchPlans(ControlApi& api);

// The screen of the plans stage: the catalogue, fetched once when the screen is built, and the choice of a
// plan. The current plan of a workspace whose billing is not blocked opens the business at once; any other
// plan starts a checkout, opens its address in the browser (only a safe one), reloads the billing and then
// opens the business, or moves to the payment stage when the billing is archived. One choice runs at a
// time; a failure shows in the snack bar above the screen and leaves the cards choosable again. Whatever
// ends after the screen went, or after the session moved on, changes nothing.
class PlansScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(PlansScreenState)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // The cloud root's state: where addresses open when it has its own way.
    Q_PROPERTY(QObject* appState READ appStateObject WRITE setAppStateObject NOTIFY changed)
    // An item of the screen: failures show in the snack bar above it.
    Q_PROPERTY(QQuickItem* area READ area WRITE setArea NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Why the catalogue could not be read; empty: it could.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    // One map per plan card (see PlanCard::view).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    // The code of the plan being chosen; empty: none.
    Q_PROPERTY(QString choosing READ choosingText NOTIFY changed)
    // The last failure shown; empty: none since the last choice began.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    explicit PlansScreenState(QObject* parent = nullptr);
    ~PlansScreenState() override;

    void classBegin() override {}
    // The screen is built: the catalogue is fetched.
    void componentComplete() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(CloudSession* session);
    CloudSession* session() const; // out of line: the cast needs the whole session class
    QObject* appStateObject() const { return _appState.data(); }
    void setAppStateObject(QObject* appState);
    QQuickItem* area() const { return _area.data(); }
    void setArea(QQuickItem* area);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    // Where checkout addresses open; until one is set, the root's way, else the system browser.
    void setOpener(platform::UrlOpener opener);

    bool loading() const { return _loading; }
    const QString& loadError() const { return _loadError; }
    const std::vector<Plan>& plans() const { return _plans; }
    const QVariantList& cards() const { return _cards; }
    const std::optional<QString>& choosing() const { return _choosing; }
    QString choosingText() const { return _choosing.value_or(QString()); }
    const QString& failure() const { return _failure; }

    // A fixed text of the screen by name ("title", "tagline", "line", "fee", "loading").
    Q_INVOKABLE QString word(const QString& name) const;
    // A card's button: ignored while a plan is being chosen, and for a plan that cannot be bought.
    Q_INVOKABLE void choose(const QString& code);
    // The screen is gone: nothing that ends later changes it.
    Q_INVOKABLE void dispose();

    QCoro::Task<void> _load();
    QCoro::Task<void> _choose(Plan plan);

signals:
    void changed();
    // Only when a card shows something else: the view then builds its cards anew.
    void cardsChanged();

private:
    // The session's choice of the plan; returns normally once the session moved on.
    QCoro::Task<void> choosePlan(Plan plan);
    bool open(const QUrl& address) const;
    void showFailure(const QString& text);
    bool shown() const { return !_disposed; }
    // Rebuilds the cards from the plans, the choice, the current plan and the wording.
    void refreshCards();
    // refreshCards() and changed().
    void notify();

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionConnection{};
    QPointer<QObject> _appState{};
    QPointer<QQuickItem> _area{};
    QString _locale = QStringLiteral("en");
    platform::UrlOpener _opener{};
    bool _started = false;
    bool _disposed = false;
    bool _loading = false;
    QString _loadError{};
    std::vector<Plan> _plans{};
    std::optional<QString> _choosing{};
    QString _failure{};
    QVariantList _cards{};
};

} // namespace brenvik
