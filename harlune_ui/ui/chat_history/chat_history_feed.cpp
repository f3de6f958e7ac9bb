/*
 * Relays a replaceable notifier's changed() as the feed's own signal, matched by name at run time
 * since any QObject may come.
 */
#include "harlune_ui/ui/chat_history/chat_history_feed.h"

namespace harlune::ui {

void ChatHistoryFeed::setChanges(QObject* notifier) {
    if (_changes == notifier)
        return;
    disconnect(_connection);
    _changes = notifier;
    if (notifier)
        _connection = connect(notifier, SIGNAL(changed()), this, SIGNAL(changed()));
}

} // namespace harlune::ui

#include "moc_chat_history_feed.cpp"
