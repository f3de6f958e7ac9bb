#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace brenvik {

// The conversation key of the chat page on screen, or none: push handling shows no notification for it.
class ChatOnScreen : public QObject {
    Q_OBJECT
public:
    static ChatOnScreen& instance();
    const std::optional<QString>& value() const { return _value; }
    void set(std::optional<QString> key);

signals:
    void changed();

private:
    ChatOnScreen() = default;
    std::optional<QString> _value{};
};

// Team messages may have changed: whoever raises it adds one; open chats and the drivers feed reload.
class TeamMessagesChanged : public QObject {
    Q_OBJECT
public:
    static TeamMessagesChanged& instance();
    qint64 value() const { return _value; }
    void raise();

signals:
    void changed();

private:
    TeamMessagesChanged() = default;
    qint64 _value = 0;
};

inline ChatOnScreen& chatOnScreen() {
    return ChatOnScreen::instance();
}
inline TeamMessagesChanged& teamMessagesChanged() {
    return TeamMessagesChanged::instance();
}

} // namespace brenvik
