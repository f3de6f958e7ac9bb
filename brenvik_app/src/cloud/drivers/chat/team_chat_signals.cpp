#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"

namespace brenvik {

ChatOnScreen& ChatOnScreen::instance() {
    // Lives as long as the process: pages and push handling come and go around it.
    static ChatOnScreen* const holder = new ChatOnScreen;
    return *holder;
}

void ChatOnScreen::set(std::optional<QString> key) {
    if (key == _value)
        return;
    _value = std::move(key);
    emit changed();
}

TeamMessagesChanged& TeamMessagesChanged::instance() {
    static TeamMessagesChanged* const holder = new TeamMessagesChanged;
    return *holder;
}

void TeamMessagesChanged::raise() {
    ++_value;
    emit changed();
}

} // namespace brenvik

#include "moc_team_chat_signals.cpp"
