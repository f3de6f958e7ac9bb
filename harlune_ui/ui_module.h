#pragma once

class QQmlEngine;

namespace harlune::ui {

/** @brief Makes the Harlune.Ui module, its icons and its fonts available to an engine. */
void setUpEngine(QQmlEngine& engine);

/** @brief Where the module's files live: load pages as moduleUrl("KitGallery.qml"). */
constexpr const char* moduleRoot = "qrc:/Harlune/Ui/";

} // namespace harlune::ui
