#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The smallest till sale a card can take, in pence.
inline constexpr qint64 kSmallestTillSalePence = 30;

// A typed till amount in whole pence, or why it cannot be taken (a words name: "saleNotANumber",
// "saleTooSmall"). Read as the business forms read numbers: Persian digits, "£" and thousands commas are
// fine.
struct TillAmount {
    std::optional<qint64> pence{};
    QString problem{};

    static TillAmount read(const QString& typed);
};

// Which rows, in order, and which panels the settings screen shows for the person, the overview shown
// (none before the hub has one) and the region's services.
struct SettingsLayout {
    QStringList business{};
    QStringList services{};
    bool features = false;
    // The owner's and admins' setting panels, each keyed by the tenant so that another workspace gets fresh
    // ones: "restaurant-vat-", "driver-receipts-", "own-fee-", "in-person-checkout-".
    QStringList adminPanels{};
    // "social-" + the app number.
    QString socialPanel{};
    bool more = false;
    QStringList moreRows{};

    static SettingsLayout of(const HubScope& scope, const std::optional<BusinessOverview>& overview);
};

// The hub's "Details and settings" page: rows that each open the screen where one part of the business is
// set up, then setting panels that load and save themselves.
class BusinessSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant scope READ scopeValue WRITE setScopeValue NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The rows whose screens the host can open; the others are left out. Every row until it is set.
    Q_PROPERTY(QStringList offered READ offered WRITE setOffered NOTIFY changed)
    // {"key", "title", "text", "icon"} of the shown rows of each section.
    Q_PROPERTY(QVariantList businessRows READ businessRows NOTIFY changed)
    Q_PROPERTY(QVariantList serviceRows READ serviceRows NOTIFY changed)
    Q_PROPERTY(QVariantList moreRows READ moreRows NOTIFY changed)
    Q_PROPERTY(bool featuresShown READ featuresShown NOTIFY changed)
    Q_PROPERTY(QStringList adminPanels READ adminPanels NOTIFY changed)
    Q_PROPERTY(QString socialPanel READ socialPanel NOTIFY changed)
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY changed)
    // The region offers card payments: the partner page's footer has "Open card payments".
    Q_PROPERTY(bool cardPayments READ cardPayments NOTIFY changed)
    Q_PROPERTY(bool paymentsAllowed READ paymentsAllowed NOTIFY changed)
    // The scope with the overview this screen shows, for the pages and panels it opens.
    Q_PROPERTY(QVariant shownScope READ shownScope NOTIFY changed)
    // The workspace id; empty without one.
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    // The app number of the overview shown; null without one.
    Q_PROPERTY(QVariant app READ app NOTIFY changed)
    // How many overviews arrived since the screen was made.
    Q_PROPERTY(int reloads READ reloads NOTIFY changed)

public:
    explicit BusinessSettingsState(QObject* parent = nullptr);

    QVariant scopeValue() const;
    void setScopeValue(const QVariant& scope);
    void setScope(HubScope scope);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantMap words() const;
    QStringList offered() const { return _offered.value_or(QStringList{}); }
    void setOffered(const QStringList& offered);
    QVariantList businessRows() const;
    QVariantList serviceRows() const;
    QVariantList moreRows() const;
    bool featuresShown() const { return layout().features; }
    QStringList adminPanels() const { return layout().adminPanels; }
    QString socialPanel() const { return layout().socialPanel; }
    bool moreShown() const { return layout().more && !moreRows().isEmpty(); }
    bool cardPayments() const;
    bool paymentsAllowed() const;
    QVariant shownScope() const;
    QString tenant() const;
    QVariant app() const;
    int reloads() const { return _reloads; }
    const std::optional<BusinessOverview>& overview() const { return _overview; }
    SettingsLayout layout() const;

    // A fresh overview through runShowingError above `context`; the last to arrive wins.
    Q_INVOKABLE void reload(QQuickItem* context);
    // Asks for step-up verification of the area ("payments", "billing"); `opened(key)` once allowed.
    Q_INVOKABLE void openGuarded(const QString& key, const QString& area);
    // The typed amount: {"pence"} to go on with, or {"problem"} with the words to show.
    Q_INVOKABLE QVariantMap tillAmount(const QString& typed) const;

    QCoro::Task<void> _reload(QPointer<QQuickItem> context);
    QCoro::Task<void> _openGuarded(QString key, QString area);

signals:
    void changed();
    void opened(const QString& key);

private:
    QVariantList rowsOf(const QStringList& keys) const;

    HubScope _scope{};
    std::optional<BusinessOverview> _overview{};
    std::optional<QStringList> _offered{};
    bool _haveScope = false;
    QString _wording = QStringLiteral("en");
    int _reloads = 0;
};

} // namespace brenvik
