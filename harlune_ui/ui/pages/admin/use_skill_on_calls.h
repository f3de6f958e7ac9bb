#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QQuickItem;

namespace harlune::ui {

class AppModel;

// The ticks of the "Use … on calls" dialog: one per agent that answers the phones.
class SkillGrantChoice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    // [{id, name, answers, ticked}] in agent order.
    Q_PROPERTY(QVariantList agents READ agents NOTIFY changed)

public:
    SkillGrantChoice(Json skill, QList<Json> agents, QList<Json> lines, QObject* parent = nullptr);

    QString title() const;
    QVariantList agents() const;
    const QList<qint64>& chosen() const { return _chosen; }
    Q_INVOKABLE void tick(qint64 agentId, bool on);

signals:
    void changed();

private:
    Json _skill;
    QList<Json> _agents;
    QList<Json> _lines;
    QList<qint64> _chosen;
};

// Lets the owner pick the phone agents that may use an app's skill on calls and stores the choice in each
// changed agent's access settings ("appSkills"), then logs it. Nothing is written unless "Save" is pressed;
// an agent whose tick did not change is not written.
QCoro::Task<void> useSkillOnCalls(QPointer<AppModel> model, QPointer<QQuickItem> context, Json skill);

// The writes after "Save": every agent whose tick differs from its stored grant, then the activity line.
QCoro::Task<void> storeSkillGrant(QPointer<AppModel> model, Json skill, QList<Json> agents,
                                  QList<qint64> chosen);

} // namespace harlune::ui
