#pragma once

#include "brenvik_app/src/cloud/biz_campaign.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_loading_section.h"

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

// The campaigns section of the grow page: the business's campaigns (none until a load succeeds) and their
// status changes. A campaign whose change is under way takes no second one until it is answered, so a
// double press sends once.
class CampaignsSectionState : public GrowLoadingSection {
    Q_OBJECT
    QML_NAMED_ELEMENT(CampaignsSectionState)
    // One row per campaign: id, name, text, status, label, tone, numbers, actions ([{word, label, key}]).
    Q_PROPERTY(QVariant view READ view NOTIFY changed)
    // The ids whose status change is on its way.
    Q_PROPERTY(QStringList busy READ busy NOTIFY changed)

public:
    explicit CampaignsSectionState(QObject* parent = nullptr);

    bool hasData() const override { return _campaigns.has_value(); }
    QVariantMap words() const override;
    QVariant view() const { return _view; }
    QStringList busy() const { return QStringList(_busy.begin(), _busy.end()); }

    // Sends the status word for the campaign, unless one is already on its way for it; a failure shows in a
    // snack bar from `context` while it is shown. The section reloads afterwards either way.
    Q_INVOKABLE void changeStatus(const QString& id, const QString& status, QQuickItem* context);

    QCoro::Task<void> _changeStatus(QString id, QString status, QPointer<QQuickItem> context);

protected:
    QCoro::Task<Keep> fetch(CloudSession* session, QString tenant) override;
    void rebuild() override;

private:
    std::optional<QList<BizCampaign>> _campaigns{};
    QSet<QString> _busy{};
    QVariant _view{};
};

} // namespace brenvik
