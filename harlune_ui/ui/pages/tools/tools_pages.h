#pragma once

namespace harlune::ui {

// The tools area's pages in the shell: the tools page.
void registerToolsPages();

} // namespace harlune::ui
