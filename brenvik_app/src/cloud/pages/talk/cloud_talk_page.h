#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class ClockTimers;
class MediaClient;
struct MediaParticipant;
struct MediaTranscription;
} // namespace platform

namespace brenvik {

// The media handles of one talk; shared with the work that closes them, which may outlive the page.
struct TalkMedia;

// One line of the transcript: who said it ("you" or "ai") and the latest text of its segment.
struct TalkLine {
    QString who{};
    QString text{};

    bool operator==(const TalkLine&) const = default;
};

// A live, hands-free talk with the business's assistant: asks the cloud for a media room with the
// assistant's voice agent in it, joins it with the microphone, follows the agent's state and the running
// transcript, mutes, interrupts the assistant and ends the talk. Owners and admins talk as a team role or
// test the assistant as a caller; everyone else, and the embedded page (which starts by itself after its
// first frame), talks as themself. Everything the view shows is in `view`.
class CloudTalkPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(CloudTalkPageState)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    // The page's item: snack bars open above it, and its window's first frame starts an embedded talk.
    Q_PROPERTY(QQuickItem* host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString callingFrom READ callingFrom NOTIFY fieldsChanged)

public:
    static constexpr std::chrono::milliseconds kInterruptTimeout{15'000};

    explicit CloudTalkPageState(QObject* parent = nullptr);
    // Closing the page ends its talk; the room is closed after the page is gone.
    ~CloudTalkPageState() override;

    bool embedded() const { return _embedded; }
    void setEmbedded(bool embedded);
    QQuickItem* host() const { return _host; }
    void setHost(QQuickItem* host);
    QVariantMap view() const { return _view; }
    const QString& callingFrom() const { return _callingFrom; }

    // "owner", "team" or "caller".
    QString mode() const;
    const QString& role() const { return _role; }
    // None while idle, else "connecting" or "live".
    const std::optional<QString>& status() const { return _status; }
    const QString& agentState() const { return _agentState; }
    const std::optional<QString>& agentId() const { return _agentId; }
    bool muted() const { return _muted; }
    bool hasRoom() const { return _media != nullptr; }
    const std::vector<TalkLine>& lines() const { return _lines; }

    // The media client rooms and microphones come from; the platform's unless a test gives another.
    void useMediaClient(std::shared_ptr<platform::MediaClient> client);
    // The timers of the interrupt's wait; the system's when null.
    void useTimers(platform::ClockTimers* timers);

    // The big button: ends a live talk, starts one while idle, nothing while connecting.
    Q_INVOKABLE void press();
    Q_INVOKABLE void end();
    Q_INVOKABLE void mute();
    Q_INVOKABLE void interrupt();
    Q_INVOKABLE void chooseMode(const QString& mode);
    Q_INVOKABLE void chooseRole(const QString& role);
    Q_INVOKABLE void editCallingFrom(const QString& text);

    QCoro::Task<void> _begin();
    // With `update`, the page shows idle afterwards; the transcript stays.
    QCoro::Task<void> _end(bool update = true);

signals:
    void embeddedChanged();
    void hostChanged();
    void viewChanged();
    void fieldsChanged();
    // A transcript line came or grew: the list follows its end.
    void transcriptMoved();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    bool isAdmin() const;
    platform::ClockTimers& timers();
    std::shared_ptr<platform::MediaClient> mediaClient();
    void listenTo(const std::shared_ptr<TalkMedia>& media);
    void onAgentAttributes(const std::shared_ptr<TalkMedia>& media, const platform::MediaParticipant& from,
                           const QString& state);
    void onTranscription(const std::shared_ptr<TalkMedia>& media,
                         const platform::MediaTranscription& message);
    void firstFrameShown();
    void startWhenEmbedded();
    void snack(const QString& text);
    void rebuild();
    QVariantMap buildView() const;

    bool _embedded = false;
    QPointer<QQuickItem> _host{};
    QMetaObject::Connection _windowWatch{};
    QMetaObject::Connection _frameWatch{};
    bool _framed = false;
    bool _autoStarted = false;
    std::optional<QString> _mode{};
    QString _role = QStringLiteral("kitchen");
    QString _callingFrom{};
    std::shared_ptr<TalkMedia> _media{};
    std::vector<TalkLine> _lines{};
    QHash<QString, size_t> _lineOf{};
    std::optional<QString> _status{};
    QString _agentState{};
    std::optional<QString> _agentId{};
    bool _muted = false;
    // Counts talks begun and ended: a start that finds another count was ended meanwhile.
    int _run = 0;
    QString _tenant{};
    std::shared_ptr<platform::MediaClient> _client{};
    QPointer<platform::ClockTimers> _timers{};
    QVariantMap _view{};
};

} // namespace brenvik
