/*
 * Turns a message's role and text into a new JSON object.
 */
#include "harlune_model/llm/chat_message.h"

namespace harlune {

Json ChatMessage::toJson() const {
    Json json = Json::object();
    json["role"] = platform::toStdString(_role);
    json["content"] = platform::toStdString(_content);
    return json;
}

} // namespace harlune
