/*
 * Passes messages and call notes to installed callbacks, holding back a message but dropping a
 * note when there is none.
 */
#include "brenvik_app/src/cloud/ui/message_hooks.h"

#include <utility>

namespace brenvik {

void MessageHooks::setMessageHandler(MessageHandler handler) {
    _messageHandler = std::move(handler);
    // The exchange empties _kept before the handler runs, so the same message is not handed over
    // twice.
    if (_messageHandler && _kept)
        _messageHandler(*std::exchange(_kept, std::nullopt));
}

void MessageHooks::deliver(const QString& text) {
    if (_messageHandler)
        _messageHandler(text);
    else
        _kept = text;
}

void MessageHooks::callNote(const QString& title, const QString& note) const {
    if (onCallNote)
        onCallNote(title, note);
}

} // namespace brenvik

#include "moc_message_hooks.cpp"
