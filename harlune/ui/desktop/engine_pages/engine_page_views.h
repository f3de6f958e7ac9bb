#pragma once

class QQmlEngine;

namespace harlune::ui {
class UiExtras;
}

namespace harlune::desk {

// Gives the host's record the desktop's AI engine pages (Models, Voice & hearing, This computer) and the
// engine set-up panel for the "engine.setup" slot, made in `engine`, the engine of the window that shows
// them; the record owns them.
void addEnginePageViews(harlune::ui::UiExtras& extras, QQmlEngine& engine);

} // namespace harlune::desk
