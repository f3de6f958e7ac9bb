#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// Which page the frame's "My business" entry shows: the hub for a person who may manage the website of a
// business whose engine is linked, the short management page for anyone else.
class ManagementChoice : public SessionView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsHub READ showsHub NOTIFY changed)

public:
    using SessionView::SessionView;

    bool showsHub() const { return showsHubFor(session()); }

    // The current workspace allows "website_manage" and the session holds its engine model.
    static bool showsHubFor(const CloudSession* session);
};

} // namespace brenvik
