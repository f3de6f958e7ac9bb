#pragma once

#include <QString>

namespace brenvik {

// The root's page for the e-mail links that need the person.
inline const QString emailLinkPage = QStringLiteral("qrc:/Brenvik/SignIn/EmailLinkScreen.qml");

// Registers the page with the root and teaches the page's state to read the root's state; the start-up calls
// it before the first root is made.
void registerEmailLinkPage();

} // namespace brenvik
