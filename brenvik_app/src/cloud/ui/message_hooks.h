#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

// Where push messages and call notes reach the person: the views install the handlers, the push service
// calls them. A message that arrives while no handler is set is kept and handed to the next handler.
class MessageHooks : public QObject {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const QString& text)>;
    using CallNote = std::function<void(const QString& title, const QString& note)>;

    using QObject::QObject;

    const MessageHandler& messageHandler() const { return _messageHandler; }
    // Installing a handler delivers the kept message to it.
    void setMessageHandler(MessageHandler handler);
    // A message from the push service: to the handler, else kept (only the latest).
    void deliver(const QString& text);
    const std::optional<QString>& keptMessage() const { return _kept; }

    // Shows a call note; nothing without a hook.
    void callNote(const QString& title, const QString& note) const;

    CallNote onCallNote{};
    // The page stack a push-opened page goes on.
    QPointer<QQuickItem> pageStack{};

private:
    MessageHandler _messageHandler{};
    std::optional<QString> _kept{};
};

} // namespace brenvik
