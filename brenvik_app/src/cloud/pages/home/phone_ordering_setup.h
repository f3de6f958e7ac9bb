#pragma once

// The generated meta-object code reads the model through AppModel and needs the whole class.
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>
#include <utility>

namespace brenvik {

// The small panel that finds answering agents who cannot take phone orders yet: an agent may use an app's
// order skill only when the skill's id is in its access settings' "appSkills" (or it holds the app's "all"
// skill). One button per missing grant. It reads the engine's "skills" and "agents" tables through Rows,
// rebuilt whenever the engine model notifies, and writes an agent's "access" through the model's database.
// Everything the view shows is in `view`; it shows nothing when nothing is missing.
class PhoneOrderingSetupState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PhoneOrderingSetupState)
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY viewChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    struct Grant {
        qint64 agent = 0;
        qint64 skill = 0;
        QString agentName{};
        QString skillName{};

        bool operator==(const Grant& other) const { return agent == other.agent && skill == other.skill; }
    };

    explicit PhoneOrderingSetupState(QObject* parent = nullptr);

    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantMap view() const { return _view; }
    const QList<Grant>& missing() const { return _missing; }
    // Whether the agents table is being read (only while an order skill exists).
    bool readsAgents() const { return !_agents.table().isEmpty(); }
    // Grants asked for and not finished yet.
    int grantsPending() const { return static_cast<int>(_queue.size()) + (_granting ? 1 : 0); }

    // Whether the skill's kind is an order skill's.
    static bool isOrderSkill(const Json& skill);
    // The missing (agent, skill) pairs: agents in row order, for each the order skills in row order.
    static QList<Grant> missingGrants(const QList<Json>& skills, const QList<Json>& agents);
    // The agent's access object with the skill's id added to "appSkills" (kept in order, each id once);
    // fails with a platform::UserError when "access" is not a JSON object.
    static Json withSkill(const Json& agentRow, qint64 skill);

    // The button of the missing grant at `index`: grants run one at a time, each reading the agent afresh.
    Q_INVOKABLE void allow(int index);

signals:
    void viewChanged();
    // After each grant, written or refused.
    void grantDone();

private:
    void skillsRead();
    void rebuild();
    QCoro::Task<void> runGrants(QPointer<harlune::ui::AppModel> model);
    QCoro::Task<void> _allowOrderSkill(QPointer<harlune::ui::AppModel> model, Grant grant);

    QPointer<harlune::ui::AppModel> _model;
    QString _wording = QStringLiteral("en");
    harlune::ui::Rows _skills;
    harlune::ui::Rows _agents;
    bool _read = false;
    QList<Grant> _missing{};
    std::deque<Grant> _queue{};
    std::optional<Grant> _current{};
    bool _granting = false;
    QVariantMap _view{};
};

} // namespace brenvik
