#pragma once

#include "harlune_ui/ui/pages/call_flow/agent_editor_model.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>

namespace harlune::ui::testing {

// Long enough for the engine to come up on a busy machine.
inline constexpr std::chrono::seconds kEngineTime{60};

// The editor's "tools", "skills" or "docs" section as the view gets it; empty when there is none.
inline QVariantMap editorSection(const AgentEditorModel& editor, const QString& key) {
    for (const QVariant& entry : editor.sections())
        if (entry.toMap().value(QStringLiteral("key")) == key)
            return entry.toMap();
    return {};
}

} // namespace harlune::ui::testing
