#pragma once

#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;
class SupportChat;
class SupportVoicePlayer;
class SupportVoiceRecorder;

// What the photo preview answered; closing it with Cancel answers nothing.
enum class PhotoPreview { send, another };

// The screen of one support conversation: the shared chat screen over the conversation's support chat with
// voice messages, plus the photo flow (pick, preview, send) and the ticket line above the messages. One photo
// flow runs at a time. dispose() (the screen closing) ends the chat, the recorder and the player.
class SupportConversation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the support opener for one conversation.")
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The screen's item: pickers and snack bars show over it.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(brenvik::TeamChatPageState* chatState READ chatState CONSTANT)
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY changed)
    Q_PROPERTY(bool photoRunning READ photoRunning NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
public:
    // Shows the preview of `bytes` over `context` in the wording; none for Cancel or when it cannot show.
    using Preview = std::function<QCoro::Task<std::optional<PhotoPreview>>(
        QQuickItem* context, QByteArray bytes, QString wording)>;

    // The client must outlive the conversation.
    SupportConversation(ControlApi& api, QString appKind, QString page, std::optional<QString> tenant,
                        std::optional<qint64> ticket, QObject* parent = nullptr);
    ~SupportConversation() override;

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);
    // The conversation's chat, made on first use.
    SupportChat& chat();
    std::shared_ptr<SupportChat> chatHandle();
    // The chat screen's state over the chat, configured on first use.
    TeamChatPageState* chatState();
    QString headerLine();
    bool photoRunning() const { return _photoRunning; }
    QVariantMap words() const;
    bool isOpen() const { return !_closed; }
    ControlApi& api() const { return _api; }

    // Replaces the preview dialog (tests); by default the preview page over the window.
    void setPreview(Preview preview) { _preview = std::move(preview); }

    // The attach button: the photo flow, unless one runs.
    Q_INVOKABLE void attachPhoto();
    // The picture of the photo message `messageId`, owned by `owner` (its bubble) and fetching at once.
    Q_INVOKABLE QObject* photoFor(const QVariant& messageId, QObject* owner);
    // The screen is gone: the chat, recorder and player end. Later calls do nothing.
    Q_INVOKABLE void dispose();

    // The awaitable photo flow and its picking step.
    QCoro::Task<void> _photo();
    QCoro::Task<std::optional<QByteArray>> pickSupportPhoto();

signals:
    void changed();
    // One-shot: a snack bar's text (also shown over the context).
    void snack(const QString& text);

private:
    void showSnack(const QString& text);

    ControlApi& _api;
    QString _appKind{};
    QString _page{};
    std::optional<QString> _tenant{};
    std::optional<qint64> _ticket{};
    QString _wording{QStringLiteral("en")};
    QPointer<QQuickItem> _context{};
    std::shared_ptr<SupportChat> _chat{};
    std::shared_ptr<SupportVoiceRecorder> _recorder{};
    std::shared_ptr<SupportVoicePlayer> _player{};
    TeamChatPageState* _chatState = nullptr;
    Preview _preview{};
    bool _photoRunning = false;
    bool _closed = false;
};

} // namespace brenvik
