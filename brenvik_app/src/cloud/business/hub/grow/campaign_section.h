#pragma once

#include "brenvik_app/src/cloud/biz_campaign.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_screen.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// The campaigns section of the grow page: the business's campaigns (none until a load succeeds), the error
// of the latest finished load that failed, and the status changes. Loads may overlap; only the answer of the
// last one started counts, and nothing is applied once the section is gone. A campaign whose change is under
// way takes no second one until it is answered, so a double press sends once.
class CampaignsSectionState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CampaignsSectionState)
    Q_PROPERTY(brenvik::GrowScreenState* screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // One row per campaign: id, name, text, status, label, tone, numbers, actions ([{word, label, key}]).
    Q_PROPERTY(QVariant view READ view NOTIFY changed)
    // The ids whose status change is on its way.
    Q_PROPERTY(QStringList busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit CampaignsSectionState(QObject* parent = nullptr);

    GrowScreenState* screen() const { return _screen; }
    void setScreen(GrowScreenState* screen);
    bool hasData() const { return _campaigns.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    QVariant view() const { return _view; }
    QStringList busy() const { return QStringList(_busy.begin(), _busy.end()); }
    QVariantMap words() const;

    // Starts a load without clearing what is shown.
    Q_INVOKABLE void reload();
    // Sends the status word for the campaign, unless one is already on its way for it; a failure shows in a
    // snack bar from `context` while it is shown. The section reloads afterwards either way.
    Q_INVOKABLE void changeStatus(const QString& id, const QString& status, QQuickItem* context);

    QCoro::Task<void> _reload();
    QCoro::Task<void> _changeStatus(QString id, QString status, QPointer<QQuickItem> context);

signals:
    void changed();

private:
    QString wording() const;
    void rebuild();

    QPointer<GrowScreenState> _screen{};
    std::optional<QList<BizCampaign>> _campaigns{};
    std::optional<QString> _error{};
    QSet<QString> _busy{};
    QVariant _view{};
    int _loads = 0;
};

} // namespace brenvik
