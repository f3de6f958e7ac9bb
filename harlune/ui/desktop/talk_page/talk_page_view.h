#pragma once

class QQmlEngine;

namespace harlune::ui {
class UiExtras;
}

namespace harlune::desk {

// Gives the host's record the desktop's "Talk" page, made in `engine`, the engine of the window that shows
// it; the record owns it.
void addTalkPageView(harlune::ui::UiExtras& extras, QQmlEngine& engine);

} // namespace harlune::desk
