#pragma once

namespace harlune::ui {

// Puts the phone lines page in the shell as the page "lines".
void registerLinesPages();

} // namespace harlune::ui
