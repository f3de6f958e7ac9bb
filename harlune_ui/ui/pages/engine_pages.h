#pragma once

namespace harlune::ui {

// Registers every page the engine UI builds itself (home, calls, outbound calls, the builder, lines and the
// call flow) with the shell; call it before the window is made.
void registerEnginePages();

} // namespace harlune::ui
