#pragma once

#include "harlune_core/services/llm/think_filter.h"
#include "platform/json/json.h"

#include <QString>

#include <map>
#include <optional>

namespace harlune {

// The answer of one chat-completions request, filled line by line as it streams in.
class StreamedReply {
public:
    struct PartialCall {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> arguments;
    };

    // Reads one line of the answer ("data: {...}"); returns the content piece it added, if any. Throws
    // CloudError for an error line and platform::UserError for a line that is not JSON or has a field of
    // the wrong type.
    std::optional<QString> add(QStringView line);

    // Every content piece in arrival order, reasoning tags included.
    const QString& buffer() const { return _text.raw(); }
    const std::map<qint64, PartialCall>& calls() const { return _calls; }
    const std::optional<QString>& finishReason() const { return _finishReason; }
    // Complete OpenAI tool-call objects in index order.
    Json toolCalls() const;
    // The buffer without reasoning, trimmed; cheap to call after every piece.
    QString visibleText() const { return _text.text(); }
    const ThinkFilter& filter() const { return _text; }

private:
    ThinkFilter _text;
    std::map<qint64, PartialCall> _calls;
    std::optional<QString> _finishReason;
};

} // namespace harlune
