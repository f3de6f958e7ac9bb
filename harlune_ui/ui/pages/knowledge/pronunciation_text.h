#pragma once

#include "harlune_engine/engine/pronunciations.h"

#include <QString>

namespace harlune::ui {

// The lexicon written in the "Pronunciation" box, one "word = spoken form" per line; a repeated word keeps
// its first place and takes the later spoken form. A platform::UserError with the sentence for the owner
// when a line has no usable "=" or the lexicon is too big.
Pronunciations parsePronunciations(const QString& text);

} // namespace harlune::ui
