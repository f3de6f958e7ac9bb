#pragma once

#include <QString>
#include <QUrl>

namespace brenvik {

// The pages of the cloud client the root shows by name ("CloudApp", "EmailLinkScreen", "JoinAppScreen",
// "TermsScreen"). They belong to areas built after the root, which register their QML file here at
// start-up; a name nobody registered shows the root's stop-gap page instead.
class RootPages {
public:
    static inline const QString cloudApp = QStringLiteral("CloudApp");
    static inline const QString emailLinkScreen = QStringLiteral("EmailLinkScreen");
    static inline const QString joinAppScreen = QStringLiteral("JoinAppScreen");
    static inline const QString termsScreen = QStringLiteral("TermsScreen");

    // Only qrc: and file: sources are taken, so a page always comes from the program itself; an empty
    // source removes the name.
    static bool add(const QString& name, const QUrl& source);
    // Empty when no page has that name.
    static QUrl source(const QString& name);
    // Tests only: forgets every page.
    static void clearForTesting();
};

} // namespace brenvik
