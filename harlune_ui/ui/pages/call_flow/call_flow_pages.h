#pragma once

namespace harlune::ui {

// Puts the call flow page (lines, agents and who may pass calls to whom) in the shell as the page "agents".
void registerCallFlowPages();

} // namespace harlune::ui
