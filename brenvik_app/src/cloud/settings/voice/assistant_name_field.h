#pragma once

// Complete, so the view's inline session() compiles wherever this header is read first.
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {
class AppModel;
class DataApi;
} // namespace harlune::ui

namespace brenvik {

// The name of the assistant that answers the business's calls: the `name` of the engine's incoming agent,
// read and written in its `agents` row through the engine model's database service, never the cloud's REST
// API. Saving also renames the old name inside the agent's greeting. Shows nothing until the agent is read,
// and stays so when there is none.
class AssistantNameFieldState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(AssistantNameFieldState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The chosen voice's name, offered as the assistant's name.
    Q_PROPERTY(QString voiceName READ voiceName WRITE setVoiceName NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The input's text, as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString savedName READ savedName NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    Q_PROPERTY(bool voiceButtonShown READ voiceButtonShown NOTIFY changed)
    Q_PROPERTY(QString voiceButtonLabel READ voiceButtonLabel NOTIFY changed)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    static constexpr int kMaxNameLength = 40;

    explicit AssistantNameFieldState(QObject* parent = nullptr);

    // The engine model whose database holds the agent; the session's model when none is given.
    void useModel(harlune::ui::AppModel* model);

    const QString& voiceName() const { return _voiceName; }
    void setVoiceName(const QString& name);
    bool shown() const { return _agentId.has_value(); }
    const QString& text() const { return _text; }
    void setText(const QString& text);
    const QString& savedName() const { return _savedName; }
    bool saving() const { return _saving; }
    const QString& note() const { return _note; }
    bool saveEnabled() const { return !_saving && _text.trimmed() != _savedName; }
    bool voiceButtonShown() const;
    QString voiceButtonLabel() const;
    int maxLength() const { return kMaxNameLength; }
    const std::optional<qint64>& agentId() const { return _agentId; }

    QVariantMap words() const;
    // Saves the input's text.
    Q_INVOKABLE void save();
    // Saves the voice's name.
    Q_INVOKABLE void useVoiceName();

    QCoro::Task<void> _load();
    QCoro::Task<void> _save(QString text);

protected:
    void sessionMoved() override;

private:
    harlune::ui::AppModel* engineModel() const;
    // Reads the agent once, the first time an engine model is there.
    void loadOnce();

    QPointer<harlune::ui::AppModel> _model{};
    QString _voiceName{};
    QString _text{};
    QString _savedName{};
    QString _note{};
    std::optional<qint64> _agentId{};
    bool _saving = false;
    bool _started = false;
};

} // namespace brenvik
