#pragma once

class QQmlEngine;

namespace harlune::ui {

/**
 * @brief Makes the UI's modules (each one the program links), the theme, the design's fonts and the icons
 * ("image://hlicon/...") available to an engine. The theme's singleton can be set before any view loads.
 */
void setUpEngine(QQmlEngine& engine);

} // namespace harlune::ui
