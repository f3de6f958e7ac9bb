#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune/ui/desktop/talk_page/talk_turns.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace harlune::desk {

// What the assistant is told when the owner talks to it: `agent` is the assistant's name, `owner` the
// owner's first name, `product` the application's name.
QString talkOwnerPrompt(const QString& agent, const QString& owner, const QString& product);

// The language whisper.cpp is told: "en" for an English agent or an English-only hearing model, else "auto".
QString talkHearingLanguage(const std::optional<QString>& agentLanguage, QString model);

// The "Talk" page: the owner talks to the assistant on this computer, typing or recording a turn, either
// as the owner with every tool ("owner") or as a test caller with only what callers may use ("caller").
// Each turn runs through the engine's assistant turn and streams into the turn list. The conversation
// lives only as long as the page.
class TalkPageModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY changed)
    Q_PROPERTY(QVariantList liveChoices READ liveChoices CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString agentName READ agentName NOTIFY changed)
    Q_PROPERTY(QString modeLine READ modeLine NOTIFY changed)
    Q_PROPERTY(bool hasVoiceEngine READ hasVoiceEngine NOTIFY changed)
    Q_PROPERTY(bool aiReady READ aiReady NOTIFY changed)
    // The live conversation takes the place of the tap-to-talk panel and the conversation.
    Q_PROPERTY(bool showLive READ showLive NOTIFY changed)
    // The live conversation's view, or empty where this build has none.
    Q_PROPERTY(QAbstractItemModel* turns READ turns CONSTANT)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY saveChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY saveChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString micLabel READ micLabel NOTIFY changed)
    Q_PROPERTY(bool speakReplies READ speakReplies WRITE setSpeakReplies NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    // The view the tool questions open over.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
public:
    explicit TalkPageModel(QObject* parent = nullptr);
    ~TalkPageModel() override;

    QString mode() const { return _mode; }
    void setMode(const QString& mode);
    static QVariantList modes();
    bool live() const { return _live; }
    void setLive(bool live);
    static QVariantList liveChoices();
    QString title() const { return QStringLiteral("Talk to ") + agentName(); }
    QString agentName() const;
    QString modeLine() const;
    bool hasVoiceEngine() const;
    bool aiReady() const;
    bool showLive() const { return _live && hasVoiceEngine(); }
    QAbstractItemModel* turns() const { return _turns; }
    TalkTurns& turnList() const { return *_turns; }
    bool listening() const { return _listening; }
    bool busy() const { return _busy; }
    bool saved() const { return _saved; }
    bool canSave() const { return _mode == QLatin1String("caller") && _turns->count() >= 2; }
    QString statusLine() const;
    QString micLabel() const;
    bool speakReplies() const { return _speakReplies; }
    void setSpeakReplies(bool on);
    QString message() const { return _message; }
    void setMessage(const QString& message);
    QQuickItem* view() const { return _view.data(); }
    void setView(QQuickItem* view);

    // What goes to the model with the next turn.
    const std::vector<ChatMessage>& history() const { return _history; }
    const QStringList& callerGaps() const { return _callerGaps; }
    // The clip being recorded or heard; empty when none.
    const QString& clip() const { return _clip; }

    // Starts the conversation of the current mode anew ("Start over").
    Q_INVOKABLE void start();
    // Sends a typed or heard message; nothing while a turn runs.
    Q_INVOKABLE void send(const QString& text);
    // Sends the message field's text.
    Q_INVOKABLE void sendMessage() { send(_message); }
    // Starts a recording, or ends it and sends what was heard.
    Q_INVOKABLE void toggleMic();
    // Saves the test caller's conversation to Calls.
    Q_INVOKABLE void save();
    // Drafts the call task of the turn with this key and opens the outbound calls.
    Q_INVOKABLE void reviewCall(int key);
    Q_INVOKABLE void setUpAi();

signals:
    void messageChanged();
    void viewChanged();
    // Whether the conversation can be saved, or was: it follows the number of turns, not every change.
    void saveChanged();
    // The list should show its end.
    void scrollRequested();

protected:
    void attached() override;
    void stateChanged() override;

private:
    struct TurnWatch;

    QCoro::Task<void> sendTurn(QString text);
    QCoro::Task<void> startRecording();
    QCoro::Task<void> finishRecording();
    QCoro::Task<void> draftCall(Json task);
    void speak(const QString& text);
    void readAgent();
    void readCallerGaps();
    // Removes the clip from the temporary folder.
    void dropClip();
    static QCoro::Task<bool> approve(QPointer<TalkPageModel> self, ToolBindingPtr binding, Json arguments);
    static QCoro::Task<void> speakNow(QPointer<TalkPageModel> self, QString text);

    QString _mode = QStringLiteral("owner");
    bool _live = true;
    TalkTurns* _turns = nullptr;
    std::vector<ChatMessage> _history;
    std::optional<Json> _agent;
    QString _ownerName;
    QStringList _callerGaps;
    bool _listening = false;
    // The microphone is opening, closing or being heard: the button waits.
    bool _micWorking = false;
    bool _busy = false;
    bool _saved = false;
    bool _speakReplies = true;
    std::optional<QString> _status;
    QString _message;
    QPointer<QQuickItem> _view;
    QString _clip;
    // Raised by every new conversation: a turn of an earlier one changes nothing and stops at its next piece.
    int _conversation = 0;
};

} // namespace harlune::desk
