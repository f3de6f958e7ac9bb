#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace harlune::ui {

// A value of an object as text: absent and null are empty, a string itself, any other kind its JSON text.
QString jsonText(const Json& object, const char* key);

// The form the model's answer fills in.
struct CallDraft {
    QString who{};
    QString number{};
    QString goal{};

    bool operator==(const CallDraft&) const = default;
};

// The form filled from the model's answer to `ask`: the first "{" to the last "}" read as a JSON object.
// A goal that is absent or null is the request. None when the answer holds no such object.
std::optional<CallDraft> draftFromAnswer(const QString& answer, const QString& ask);

// The goal stored with a task: the goal, then the lines of what to find out and what may be shared, each only
// when given. The parts come trimmed.
QString goalText(const QString& goal, const QString& mustFind, const QString& mayShare);

// The lines the engine can place calls from.
QString placeableLinesWhere();

// How one call task shows in the queue.
struct TaskLook {
    qint64 id = 0;
    QString title{};
    // The number, " · " and the goal's first line.
    QString detail{};
    QString result{};
    // The result shows in red.
    bool failed = false;
    QString pill{};
    // A pill tone of the kit: "amber", "green", "neutral" or "red".
    QString tone{};
    // Empty while the call is under way: no call button then.
    QString callLabel{};

    QVariantMap toMap() const;
};

// Any row, whatever its columns hold: missing, null or wrong-typed values show as empty texts.
TaskLook taskLook(const QVariantMap& row);

} // namespace harlune::ui
