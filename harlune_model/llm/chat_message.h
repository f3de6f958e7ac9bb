#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace harlune {

// One message to or from a language model. Pictures travel beside the text as base64 of the image
// file's bytes; each provider decides how they reach its model, so the JSON form leaves them out.
class ChatMessage {
public:
    ChatMessage() = default;
    ChatMessage(QString role, QString content, QStringList images = {})
        : _role(std::move(role))
        , _content(std::move(content))
        , _images(std::move(images)) {}

    // "system", "user", "assistant" or "tool".
    const QString& role() const { return _role; }
    const QString& content() const { return _content; }
    const QStringList& images() const { return _images; }

    // {"role", "content"}.
    Json toJson() const;

    bool operator==(const ChatMessage&) const = default;

private:
    QString _role;
    QString _content;
    QStringList _images;
};

} // namespace harlune
