#pragma once

namespace harlune::ui {

// The calls area's pages in the shell: the call log, the home page and the outbound calls page.
void registerCallsPages();

} // namespace harlune::ui
