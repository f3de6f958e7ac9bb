#pragma once

#include "brenvik_app/src/cloud/drivers/chat/chat_bubbles_model.h"
#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_settings.h"
#include "brenvik_app/src/cloud/drivers/voice/hold_to_record_controller.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

class KeyValueStore;

// One conversation of the team chat on screen: its messages (loaded on start, every 10 s, whenever team
// messages change and after a report), the composer, quick replies, references to deliveries, voice notes
// and their playback. The opener configures it before the page starts it; the page starts it when it is
// made and disposes of it when it goes. Loads may overlap; only the answer of the latest one started is
// kept. One send runs at a time; a voice note finished during a send waits and goes right after it.
class TeamChatPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The page's item: snack bars are shown above it.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The composer holds more than white space: the send button shows instead of the hold-to-record one.
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* composer READ composer CONSTANT)
    // The composer's limit, and its counter in Persian (empty in English).
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    Q_PROPERTY(QString counter READ counter NOTIFY counterChanged)
    Q_PROPERTY(brenvik::ChatBubblesModel* messages READ messages CONSTANT)
    // Nothing loaded yet / loaded and empty.
    Q_PROPERTY(bool skeletonShown READ skeletonShown NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(bool quickRepliesShown READ quickRepliesShown NOTIFY changed)
    // The quick replies: the saved ones, else the defaults; and the same joined by line breaks.
    Q_PROPERTY(QStringList replies READ replies NOTIFY changed)
    Q_PROPERTY(QString repliesText READ repliesText NOTIFY changed)
    Q_PROPERTY(bool showEarlier READ showEarlier NOTIFY changed)
    Q_PROPERTY(bool showAbout READ showAbout NOTIFY changed)
    // The rows of the About a delivery sheet: {key, label}.
    Q_PROPERTY(QVariantList aboutChoices READ aboutChoices NOTIFY changed)
    Q_PROPERTY(bool callShown READ callShown NOTIFY changed)
    Q_PROPERTY(bool videoShown READ videoShown NOTIFY changed)
    Q_PROPERTY(bool phoneShown READ phoneShown NOTIFY changed)
    Q_PROPERTY(QString phoneEntry READ phoneEntry NOTIFY changed)
    // Made when the page starts.
    Q_PROPERTY(brenvik::HoldToRecordController* voice READ voice NOTIFY changed)
    // The voice controller is idle: the text field shows (else the recording strip).
    Q_PROPERTY(bool voiceIdle READ voiceIdle NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr int kMaxComposer = 2000;
    static constexpr std::chrono::milliseconds kReloadEvery{10'000};
    // Where the quick replies are kept, one list for the device.
    static const QString kRepliesKey;

    explicit TeamChatPageState(QObject* parent = nullptr);
    ~TeamChatPageState() override;

    // Before start: the conversation and what the opener allows.
    void configure(TeamChatSettings settings);
    // Before start: the clock of the reloads, the recorder's ticks and the time lines (the application's
    // when not given).
    void useTimers(platform::ClockTimers* timers, const platform::Clock* clock);
    // The preferences of the quick replies (the application's shared store when not given).
    void useStore(std::shared_ptr<KeyValueStore> store);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);
    QString title() const { return _settings.title; }
    QString error() const { return _error.value_or(QString()); }
    bool busy() const { return _busy; }
    bool hasText() const { return _hasText; }
    harlune::ui::TextController* composer() { return &_composer; }
    int maxLength() const { return kMaxComposer; }
    QString counter() const;
    ChatBubblesModel* messages() { return &_bubbles; }
    bool loaded() const { return _loaded; }
    bool skeletonShown() const { return !_loaded; }
    bool emptyShown() const { return _loaded && _bubbles.rowCount() == 0; }
    bool quickRepliesShown() const { return _settings.quickReplies; }
    QStringList replies() const;
    QString repliesText() const { return replies().join(u'\n'); }
    bool showEarlier() const { return bool(_settings.olderLoader) && _bubbles.rowCount() > 0; }
    bool showAbout() const { return bool(_settings.deliveriesLoader); }
    QVariantList aboutChoices() const;
    bool callShown() const { return bool(_settings.actions.call); }
    bool videoShown() const { return bool(_settings.actions.video); }
    bool phoneShown() const { return _settings.actions.phone.has_value() && bool(_settings.actions.onPhone); }
    QString phoneEntry() const;
    HoldToRecordController* voice() const { return _voice; }
    bool voiceIdle() const { return !_voice || _voice->phase() == HoldToRecordController::Phase::idle; }
    bool rightToLeft() const;
    QVariantMap words() const;
    const std::optional<qint64>& playingId() const { return _playingId; }
    bool isOpen() const { return _open; }
    // The content kind reported from others' messages here; empty: none.
    QString reportKind() const;

    // The page is shown / gone.
    Q_INVOKABLE void start();
    Q_INVOKABLE void dispose();
    Q_INVOKABLE void load();
    // The send button and the composer's submit action.
    Q_INVOKABLE void send();
    // A quick-reply chip: sends that reply and leaves the composer alone.
    Q_INVOKABLE void sendReply(int index);
    // The About a delivery button: loads the references, then aboutOffered() asks for the sheet.
    Q_INVOKABLE void about();
    // The sheet closed with the row of that index (anything else: closed without one).
    Q_INVOKABLE void chooseAbout(const QVariant& index);
    // The replies editor's Save with its text.
    Q_INVOKABLE void saveReplies(const QString& text);
    Q_INVOKABLE void loadEarlier();
    // A bubble's voice row.
    Q_INVOKABLE void play(qint64 messageId);
    // The report menu of a bubble: it reports through this conversation's account.
    Q_INVOKABLE void attachReport(QObject* contentActions);
    // After a report or block: stop the player and reload.
    Q_INVOKABLE void afterReport();
    // A one-line message of the page's own controls (the voice button's tap hint).
    Q_INVOKABLE void tell(const QString& text);
    Q_INVOKABLE void call();
    Q_INVOKABLE void video();
    Q_INVOKABLE void phone();

    // The awaitable forms of the verbs above.
    QCoro::Task<void> _load();
    QCoro::Task<void> _send(std::optional<QString> reply);
    QCoro::Task<void> _about();
    QCoro::Task<void> _chooseAbout(int index);
    QCoro::Task<void> _editReplies(QStringList lines);
    QCoro::Task<void> _loadEarlier();
    QCoro::Task<void> _play(qint64 messageId);
    // What the voice controller runs on a finished recording.
    QCoro::Task<void> _recorded(QByteArray audio, std::chrono::microseconds length);
    // Runs one send; false when it did not send (busy, failed).
    QCoro::Task<bool> sendStep(std::function<QCoro::Task<ChatMessage>()> action);

signals:
    void changed();
    void counterChanged();
    // One-shot: a snack bar's text (also shown above the context).
    void snack(const QString& text);
    // The references are loaded: the page opens the About a delivery sheet.
    void aboutOffered();

private:
    struct QueuedVoice {
        QByteArray audio{};
        std::chrono::microseconds length{0};
    };

    platform::ClockTimers& timers();
    const platform::Clock& clock() const;
    KeyValueStore& store();
    VoicePlayer& player();
    void startGuardedTask(QCoro::Task<void> task, bool showFailure);
    void showSnackText(const QString& text);
    void composerEdited();
    void scheduleReload();
    void sendQueuedVoice();
    void setMessages(std::vector<ChatMessage> messages);

    TeamChatSettings _settings{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    harlune::ui::TextController _composer;
    ChatBubblesModel _bubbles;
    bool _loaded = false;
    std::optional<QStringList> _replies{};
    std::optional<QString> _error{};
    bool _busy = false;
    bool _hasText = false;
    std::optional<qint64> _playingId{};
    std::vector<OrderRef> _aboutRefs{};
    std::deque<QueuedVoice> _queuedVoice{};
    // Each load takes the next number; only the latest one started stores its answer.
    quint64 _loadSerial = 0;
    bool _open = false;
    bool _started = false;
    std::optional<quint64> _reload{};
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    const platform::Clock* _clock = nullptr;
    std::shared_ptr<KeyValueStore> _store{};
    std::shared_ptr<VoiceRecorder> _recorder{};
    std::shared_ptr<VoicePlayer> _player{};
    HoldToRecordController* _voice = nullptr;
    QMetaObject::Connection _arrivals{};
};

} // namespace brenvik
