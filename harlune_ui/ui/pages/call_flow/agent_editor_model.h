#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>

namespace harlune::ui {

class AppModel;

// The agent editor: one call-flow card's texts, when calls come to it, what it may use, its voice and, for a
// person, how they are rung. Nothing is stored before save(); every list the view shows is worked out here.
class AgentEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the editor's opener")
    Q_PROPERTY(harlune::ui::TextController* name READ nameText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* when READ whenText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* greeting READ greetingText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* instructions READ instructionsText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* number READ numberText CONSTANT)
    Q_PROPERTY(bool isPerson READ isPerson CONSTANT)
    Q_PROPERTY(bool isIncoming READ isIncoming CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString whenHint READ whenHint CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    // Every label, hint and help text the view shows, by the name the view uses.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(bool on READ on NOTIFY changed)
    Q_PROPERTY(bool showWho READ showWho NOTIFY changed)
    Q_PROPERTY(bool showDevice READ showDevice NOTIFY changed)
    Q_PROPERTY(QVariantList whoItems READ whoItems NOTIFY changed)
    Q_PROPERTY(QString whoValue READ whoValue NOTIFY changed)
    Q_PROPERTY(QVariantList deviceItems READ deviceItems NOTIFY changed)
    Q_PROPERTY(QString deviceValue READ deviceValue NOTIFY changed)
    Q_PROPERTY(QVariantList voiceItems READ voiceItems CONSTANT)
    Q_PROPERTY(QString voiceValue READ voiceValue NOTIFY changed)
    Q_PROPERTY(QVariantList abilityChips READ abilityChips NOTIFY changed)
    Q_PROPERTY(QVariantList appGroups READ appGroups NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The lists to choose from are in.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
public:
    // `row` is the agent row; `appName` the product name the person texts mention.
    AgentEditorModel(AppModel* model, Json row, QString appName, QObject* parent = nullptr);
    ~AgentEditorModel() override;

    TextController* nameText() { return &_name; }
    TextController* whenText() { return &_when; }
    TextController* greetingText() { return &_greeting; }
    TextController* instructionsText() { return &_instructions; }
    TextController* numberText() { return &_number; }
    bool isPerson() const { return _person; }
    bool isIncoming() const { return _incoming; }
    QString title() const;
    QString whenHint() const;
    QString appName() const { return _appName; }
    QVariantMap words() const;
    bool on() const { return _on; }
    bool showWho() const { return _person && !_members.isEmpty(); }
    bool showDevice() const { return _person && _members.isEmpty(); }
    QVariantList whoItems() const;
    QString whoValue() const;
    QVariantList deviceItems() const;
    QString deviceValue() const;
    QVariantList voiceItems() const;
    QString voiceValue() const { return _voice.value_or(QString()); }
    QVariantList abilityChips() const;
    QVariantList appGroups() const;
    QVariantList sections() const;
    bool busy() const { return _busy; }
    bool loaded() const { return _loaded; }
    // Saved, deleted or cancelled.
    bool done() const { return _done; }
    // The access as it stands in the editor.
    const Json& access() const { return _access; }
    std::optional<QString> voice() const { return _voice; }

    // Reads the lists to choose from; the view shows them once they are in.
    QCoro::Task<void> load();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> removeTask();

    Q_INVOKABLE void setOn(bool on);
    Q_INVOKABLE void chooseMember(const QString& value);
    Q_INVOKABLE void chooseDevice(const QString& value);
    Q_INVOKABLE void chooseVoice(const QString& value);
    Q_INVOKABLE void toggleAbility(const QString& key, bool on);
    Q_INVOKABLE void toggleAppSkill(qint64 id, bool on);
    Q_INVOKABLE void setEverything(const QString& key, bool on);
    Q_INVOKABLE void toggleItem(const QString& key, qint64 id, bool on);
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    // Cancel and dismissal: nothing is stored.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    void busyChanged();
    // The editor is done, whatever was chosen; the opener closes the dialog.
    void finished();

private:
    void run(QCoro::Task<void> task);
    void setBusy(bool busy);
    qint64 rowId() const;

    QPointer<AppModel> _model;
    Json _row;
    QString _appName;
    bool _person = false;
    bool _incoming = false;
    TextController _name;
    TextController _when;
    TextController _greeting;
    TextController _instructions;
    TextController _number;
    Json _access = Json::object();
    std::optional<QString> _voice;
    bool _on = true;
    QList<Json> _mcpServers;
    QList<Json> _plainSkills;
    QList<Json> _documents;
    QList<Json> _devices;
    // App name to its skills, in the order the apps were first met.
    QList<std::pair<QString, QList<Json>>> _appSkills;
    QList<Json> _members;
    bool _busy = false;
    bool _loaded = false;
    bool _done = false;
};

} // namespace harlune::ui
