#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// Leads the live restaurant card's taps to the website's management screen. The card lives below the
// website settings, so the hub, which has both, puts the way in place once it shows the card; an opener
// put there before (a test's) is kept.
class WorkspaceCardOpening : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WorkspaceCardOpening(QObject* parent = nullptr);

    // Without an opener yet: the management screen's.
    static void useManagementPage();
};

} // namespace brenvik
