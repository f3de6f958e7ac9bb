#pragma once

namespace harlune::ui {

// Puts the builder page (the business's apps, the templates, the wizard, an app's detail and its modify
// page) in the shell as the page "builder".
void registerBuilderPages();

} // namespace harlune::ui
