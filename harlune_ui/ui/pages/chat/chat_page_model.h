#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/chat_history/chat_history_feed.h"
#include "harlune_ui/ui/pages/chat/chat_input.h"
#include "harlune_ui/ui/pages/chat/chat_messages.h"
#include "harlune_ui/ui/pages/chat/chat_page_labels.h"
#include "platform/async/owned_work.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {

/**
 * @brief The chat with Duz: the signed-in user's stored chats, the open one, and its turns. One
 * ChatMessages holds what shows, so a streamed piece changes one row and never the whole list.
 */
class ChatPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(harlune::ui::ChatPageLabels labels READ labels WRITE setLabels NOTIFY labelsChanged)
    /** @brief Where the dialogs of a turn open (the page item). */
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(harlune::ui::ChatMessages* messages READ messages CONSTANT)
    Q_PROPERTY(harlune::ui::ChatInput* input READ input CONSTANT)
    Q_PROPERTY(harlune::ui::ChatHistoryFeed* historyFeed READ historyFeed CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool talk READ talk WRITE setTalk NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    /** @brief When the running turn began, in milliseconds since the epoch (0: none). */
    Q_PROPERTY(qint64 startedAt READ startedAtMs NOTIFY changed)
    /** @brief The top bar's second line and whether it is the busy (accent) one. */
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool subtitleBusy READ busy NOTIFY changed)
    Q_PROPERTY(QString welcomeText READ welcomeText NOTIFY changed)
    Q_PROPERTY(int toolCount READ toolCount NOTIFY changed)
    Q_PROPERTY(QVariant chatId READ chatIdValue NOTIFY changed)
    /** @brief The installed model names when the engine uses them (the picker shows on wide pages). */
    Q_PROPERTY(QStringList modelNames READ modelNames NOTIFY changed)
    Q_PROPERTY(QString pickedModel READ pickedModel NOTIFY changed)
    Q_PROPERTY(QVariantList plan READ plan NOTIFY changed)
    Q_PROPERTY(QVariantList helpers READ helpers NOTIFY changed)
    /** @brief The built-in talk page shown in the talk panel when the host gives no view; empty when none. */
    Q_PROPERTY(QUrl talkPage READ talkPage CONSTANT)

public:
    explicit ChatPageModel(QObject* parent = nullptr);
    ~ChatPageModel() override;

    AppModel* model() const { return _model; }
    void setModel(AppModel* model);
    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    const ChatPageLabels& labels() const { return _labels; }
    void setLabels(const ChatPageLabels& labels);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);

    ChatMessages* messages() { return &_messages; }
    ChatInput* input() { return &_input; }
    ChatHistoryFeed* historyFeed() { return &_feed; }
    bool busy() const { return _busy; }
    bool talk() const { return _talk; }
    void setTalk(bool talk);
    QString status() const { return _status; }
    QDateTime startedAt() const { return _startedAt; }
    qint64 startedAtMs() const { return _startedAt.isValid() ? _startedAt.toMSecsSinceEpoch() : 0; }
    QString subtitle() const;
    QString welcomeText() const;
    int toolCount() const { return _toolCount; }
    std::optional<qint64> chatId() const { return _chatId; }
    QVariant chatIdValue() const { return _chatId ? QVariant(*_chatId) : QVariant(); }
    QStringList modelNames() const;
    QString pickedModel() const;
    QVariantList plan() const { return _plan; }
    QVariantList helpers() const;
    QUrl talkPage() const;
    /** @brief The stored chats of the user, newest first. */
    const QList<Json>& chats() const { return _chats; }

    /** @brief How a confirmation is asked; the overlay dialog unless a test gives another. */
    using Asker = std::function<QCoro::Task<bool>(ToolBinding binding, Json args)>;
    void setAsker(Asker asker) { _asker = std::move(asker); }

    // The page's operations; each returns when its work is done (the invokables start them).
    QCoro::Task<void> start();
    QCoro::Task<void> loadChats();
    QCoro::Task<void> openChat(qint64 id);
    QCoro::Task<void> newChat();
    QCoro::Task<void> send();
    QCoro::Task<void> stop();
    QCoro::Task<void> renameChat(qint64 id, QString title);
    QCoro::Task<void> deleteChat(qint64 id);

    Q_INVOKABLE void startPage();
    Q_INVOKABLE void sendNow();
    Q_INVOKABLE void stopNow();
    Q_INVOKABLE void startNewChat();
    Q_INVOKABLE void toggleTalk() { setTalk(!_talk); }
    Q_INVOKABLE void pickModel(const QString& name);
    /** @brief An idea card: its text goes into the input and is sent. */
    Q_INVOKABLE void useIdea(int index);
    /** @brief The history panel over `context`, its list made by `builder` (a ChatHistoryList on the feed).
     */
    Q_INVOKABLE void openHistory(QQuickItem* context, QQmlComponent* builder);

    /** @brief The key under which the last open chat of this database and user is kept. */
    QString openByKey() const;
    /** @brief Forgets every remembered open chat (tests start from a fresh process's state). */
    static void forgetOpenChats();

Q_SIGNALS:
    void modelChanged();
    void labelsChanged();
    void viewChanged();
    void changed();
    /** @brief The list should jump to its end after the next frame. */
    void scrollToEndRequested();
    /** @brief The input should take the focus. */
    void focusInputRequested();
    /** @brief The history panel should close (a chat was opened or started from it). */
    void closeHistoryRequested();
    /** @brief A tool note of a turn was written (or failed to be). */
    void noteStored();

private:
    struct Turn;

    void launch(QCoro::Task<void> task);
    void warm();
    void reselected(PageId page);
    void setOpenBy(std::optional<qint64> id);
    void fillFeed();
    QList<ChatMessage> engineMessages(const QString& answerKey) const;
    void onText(int number, const QString& text);
    void onEvent(int number, const ToolEvent& event);
    QCoro::Task<bool> confirm(int number, ToolBinding binding, Json args);
    QCoro::Task<bool> askInDialog(ToolBinding binding, Json args);
    QCoro::Task<void> storeNote(std::shared_ptr<Turn> turn, QString note);
    QCoro::Task<void> finish(std::shared_ptr<Turn> turn);
    QCoro::Task<void> loadTools();
    void failTurn(const std::shared_ptr<Turn>& turn, const QString& questionKey, const QString& typed,
                  const QString& sentence);
    static QCoro::Task<bool> confirmFor(QPointer<ChatPageModel> page, int number, ToolBinding binding,
                                        Json args);

    QPointer<AppModel> _model{};
    ChatPageLabels _labels{};
    QPointer<QQuickItem> _view{};
    ChatMessages _messages{};
    ChatInput _input{};
    ChatHistoryFeed _feed{};
    Asker _asker{};
    QList<Json> _chats{};
    std::optional<qint64> _chatId{};
    std::optional<QString> _picked{};
    bool _busy{false};
    int _turn{0};
    std::shared_ptr<Turn> _pending{};
    QString _lastAsked{};
    QString _status{};
    QDateTime _startedAt{};
    QVariantList _plan{};
    QList<QPair<QString, QVariantMap>> _agents{};
    bool _talk{false};
    int _toolCount{0};
    bool _started{false};
    bool _creating{false};
    QMetaObject::Connection _reselect{};
    // Last: what the page started ends with it, while everything that work touches still stands.
    platform::OwnedWork _work{};
};

} // namespace harlune::ui
