#pragma once

#include "harlune_core/services/llm/provider_loop.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace harlune {

// The answer of a caller-record look-up that runs in the background. Whoever needs it later awaits it;
// several readers may share it. A look-up that failed settles as an error with empty text.
class PendingLookup : public QObject {
    Q_OBJECT
public:
    bool isSettled() const { return _settled; }
    // Meaningful once settled.
    const ToolOutcome& outcome() const { return _outcome; }
    // The first outcome stands; later ones are ignored.
    void settle(ToolOutcome outcome);

signals:
    void settled();

private:
    ToolOutcome _outcome;
    bool _settled = false;
};

// The look-ups started for one caller number: when they started (ms since 1970) and, per tool name as
// offered to the model, the pending answer.
struct CallerFinds {
    qint64 at = 0;
    QHash<QString, std::shared_ptr<PendingLookup>> finds;
};

} // namespace harlune
