#pragma once

#include <QString>

namespace brenvik {

// The root's pages for the join-app and terms gates.
inline const QString joinAppPage = QStringLiteral("qrc:/Brenvik/Gates/JoinAppScreen.qml");
inline const QString termsPage = QStringLiteral("qrc:/Brenvik/Gates/TermsScreen.qml");

// Registers the two pages with the root; the start-up calls it before the first root is made.
void registerGatePages();

} // namespace brenvik
