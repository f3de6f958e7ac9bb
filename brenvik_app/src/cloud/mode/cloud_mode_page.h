#pragma once

#include <QString>

namespace brenvik {

// The root's page for cloud mode.
inline const QString cloudModePage = QStringLiteral("qrc:/Brenvik/CloudMode/CloudModeApp.qml");

// Registers the page with the root; the start-up calls it before the first root is made.
void registerCloudModePage();

} // namespace brenvik
