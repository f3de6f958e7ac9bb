#pragma once

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/setup/setup_body.h"
#include "brenvik_app/src/cloud/pages/payments/payments_records.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// Why a business is not listed yet, in the wording: "menu", "place", "open", "hidden"; any other id as it is.
QString listingReasonText(const QString& wording, const QString& reason);

// The "payouts" step: whether card payments are set up with the provider, and the way to its onboarding.
class SetupPayoutsState : public SetupLoadingBodyState {
    Q_OBJECT
    QML_ELEMENT
    // {"pill", "tone", "line", "showButton", "button", "canPress"} once loaded.
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SetupPayoutsState(QObject* parent = nullptr);

    QVariantMap view() const;
    QVariantMap words() const;
    bool opening() const { return _opening; }
    const std::optional<WebsitePayments>& payments() const { return _payments; }

    // Fetches the provider's onboarding link and opens it in the browser; once at a time.
    Q_INVOKABLE void connectPayments();
    QCoro::Task<void> _connect();

protected:
    QCoro::Task<void> loadData() override;

private:
    QString wording() const;

    std::optional<WebsitePayments> _payments{};
    bool _opening = false;
};

// The "website" step: the business's free website switched on when Next is pressed, never by "Continue
// later"; with the business's app, the websites pages' level picker on the workspace and the app.
class SetupWebsiteState : public SetupBodyState {
    Q_OBJECT
    QML_ELEMENT
    // Whether the business has its app, so that a level can be chosen.
    Q_PROPERTY(bool hasApp READ hasApp NOTIFY changed)
    Q_PROPERTY(QString readyLine READ readyLine NOTIFY changed)
    // What the level picker is made with: the session, the workspace and the app (-1 without one).
    Q_PROPERTY(QObject* session READ sessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    Q_PROPERTY(qint64 app READ app NOTIFY changed)

public:
    explicit SetupWebsiteState(QObject* parent = nullptr);

    bool hasApp() const;
    QObject* sessionObject() const;
    qint64 app() const;
    QString readyLine() const;

    QCoro::Task<bool> save() override;
    QCoro::Task<void> saveForLater() override;

protected:
    // The view read the ready line and hasApp before it set the flow: they are read again.
    void started() override { emit changed(); }
};

// The "done" step: whether customers can find the business yet and what is still missing.
class SetupDoneState : public SetupLoadingBodyState {
    Q_OBJECT
    QML_ELEMENT
    // {"listed", "title", "line", "tour"} once loaded.
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)

public:
    explicit SetupDoneState(QObject* parent = nullptr);

    QVariantMap view() const;
    // "Show me around": the flow's finish.
    Q_INVOKABLE void showMeAround();

protected:
    QCoro::Task<void> loadData() override;

private:
    std::optional<BusinessOverview> _overview{};
};

} // namespace brenvik
