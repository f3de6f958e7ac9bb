import QtQuick
import Brenvik.Views
import Brenvik.Reviews

// The business reviews page laid over the window, left by its back arrow.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"

    BusinessReviewsPage {
        objectName: "reviews-overlay-page"
        anchors.fill: parent
        session: root.session
        wording: root.wording
    }
}
