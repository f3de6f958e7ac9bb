#pragma once

#include <QString>

namespace harlune {

// A model reply made fit to be spoken: task blocks, notes, markup, JSON and written tool calls removed, an
// unfinished tail held back, ISO dates, 24-hour times and international UK mobiles read out. Not trimmed.
QString speakable(const QString& text);

// An earlier assistant line without its hold, hand-over or voice marker and the name after it.
QString stripHoldMarkers(const QString& text);

} // namespace harlune
