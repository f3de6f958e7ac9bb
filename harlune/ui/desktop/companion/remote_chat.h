#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace harlune::desk {

// One message of the chat with the main computer's assistant.
struct RemoteChatLine {
    QString role;
    QString content;
    // A line that says the assistant could not reply: shown here, never sent back as something it said.
    bool failure = false;
};

// What the main computer is sent for the next reply: the system message, then the conversation without
// its failure lines.
Json remoteChatMessages(const std::vector<RemoteChatLine>& conversation);

// The chat with the main computer's assistant. One message is out at a time; the assistant may ask for
// consent to a tool meanwhile, which the approval dialogs answer. The conversation lives as long as the
// page.
class RemoteChatModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    // {role, text, mine} of each message, oldest first.
    Q_PROPERTY(QVariantList messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY messagesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr const char* systemPrompt =
        "You are a helpful, concise assistant. Use tools for questions about the user’s data.";
    // Longest message shown; the whole text is kept and sent.
    static constexpr qsizetype maxShown = 8000;

    explicit RemoteChatModel(QObject* parent = nullptr);

    QString input() const { return _input; }
    void setInput(const QString& input);
    QVariantList messages() const;
    bool empty() const { return _conversation.empty(); }
    bool busy() const { return _busy; }
    const std::vector<RemoteChatLine>& conversation() const { return _conversation; }

    // Sends the input, trimmed; nothing when it is empty or a message is out.
    Q_INVOKABLE void _send();

signals:
    void inputChanged();
    void messagesChanged();
    void busyChanged();
    // The list should show its end once it has laid out the new message.
    void scrollRequested();

private:
    QCoro::Task<void> sendNow(Json messages);
    void append(RemoteChatLine line);

    QString _input;
    std::vector<RemoteChatLine> _conversation;
    bool _busy = false;
};

} // namespace harlune::desk
