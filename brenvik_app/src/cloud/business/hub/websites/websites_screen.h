#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/cloud/business/hub/websites/websites_layout.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The hub page "Websites": the free-website notes, the website switch, the rows that lead to the website's
// pages (each for the people who may use it), the plan's website allowance and the Google Maps guide. It
// works with the hub's overview, replaced only by the answer of each website switch; an answer that comes
// after the screen went is dropped.
class WebsitesScreen : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WebsitesScreenState)
    // The hub's HubScope, as a value.
    Q_PROPERTY(QVariant scope READ scopeValue WRITE setScopeValue NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Where the question and the failure's snack bar are shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(QObject* session READ sessionObject NOTIFY changed)
    // The engine model of the business (for the builder page and the app list).
    Q_PROPERTY(QObject* model READ modelObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    // The overview's app id; -1 without one.
    Q_PROPERTY(qint64 app READ app NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool websiteOn READ websiteOn NOTIFY changed)
    Q_PROPERTY(QString websiteLine READ websiteLine NOTIFY changed)
    // The blocks shown: managementNote, websitePanel, design, texts, socialLinks, levelPicker, visibility,
    // domains, dangerZone, google.
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY changed)
    Q_PROPERTY(QString limitSentence READ limitSentence NOTIFY changed)
    Q_PROPERTY(QString overSentence READ overSentence NOTIFY changed)
    Q_PROPERTY(bool overLimit READ overLimit NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit WebsitesScreen(QObject* parent = nullptr);

    QVariant scopeValue() const { return QVariant::fromValue(_scope); }
    void setScopeValue(const QVariant& scope);
    void setScope(const HubScope& scope);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);
    QObject* sessionObject() const;
    QObject* modelObject() const;
    QString tenant() const;
    qint64 app() const;
    QString address() const;
    bool busy() const { return _busy; }
    bool websiteOn() const { return _overview && _overview->website; }
    QString websiteLine() const;
    QVariantMap shown() const;
    WebsitesLayout layout() const;
    QString limitSentence() const;
    QString overSentence() const;
    bool overLimit() const { return _overAllowance > 0; }
    QVariantMap words() const;
    const std::optional<BusinessOverview>& overview() const { return _overview; }

    // The website switch moved to `on`: asks first when turning on; sends at once when turning off.
    Q_INVOKABLE void setWebsite(bool on);
    // Asks the engine for its apps again (the allowance counts).
    Q_INVOKABLE void loadApps();

signals:
    void changed();

private:
    HubScope _scope{};
    std::optional<BusinessOverview> _overview{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    bool _busy = false;
    bool _seenScope = false;
    int _overAllowance = 0;
    std::optional<int> _maxApps{};
    quint64 _appLoads = 0;
};

} // namespace brenvik
