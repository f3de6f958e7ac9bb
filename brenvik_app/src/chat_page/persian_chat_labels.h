#pragma once

#include "brenvik_app/l10n/chat_ui_words.h"
#include "harlune_ui/ui/pages/chat/chat_page_labels.h"

class QObject;

namespace brenvik {

// The engine UI's chat page texts in the app's wording (English or Persian), from its chat words.
harlune::ui::ChatPageLabels chatPageLabelsFrom(const ChatPageLabels& words);
// The same for the wording installed above `context` (English when none is).
harlune::ui::ChatPageLabels chatPageLabelsFor(const QObject* context);

} // namespace brenvik
