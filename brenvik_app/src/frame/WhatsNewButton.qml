import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame
import Brenvik.Views
import Brenvik.WhatsNew

// The "What’s new" row of the side menu: shown while someone is signed in, with a blue dot while there are
// releases they have not seen. A tap lays the release page over the window; once it is closed the feed is
// read again, so the dot goes once the releases were seen.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property var accent: Theme.accent
    readonly property bool shown: entry.shown

    visible: root.shown
    implicitHeight: root.shown ? row.implicitHeight : 0

    ReleaseMenuEntryState {
        id: entry
        session: root.session
        app: "business"
        locale: root.wording.startsWith("fa") ? "fa" : "en"
    }

    SideMenuRow {
        id: row
        objectName: "frame-whats-new"
        width: parent.width
        accent: root.accent
        iconName: "auto_awesome"
        label: entry.label
        tap: () => page.open()
        trailing: entry.unread ? dot : null
    }

    Component {
        id: dot
        Rectangle {
            objectName: "frame-whats-new-dot"
            width: 8
            height: 8
            radius: 4
            color: Theme.blue
            Accessible.name: entry.dotTip
            ToolTip.visible: dotHover.hovered
            ToolTip.text: entry.dotTip
            HoverHandler {
                id: dotHover
            }
        }
    }

    OverlayPage {
        id: page
        rtl: root.wording.startsWith("fa")
        pageTitle: ""
        onClosed: entry.pageClosed()
        Loader {
            anchors.fill: parent
            active: page.visible
            sourceComponent: WhatsNewPage {
                session: root.session
                app: "business"
                locale: entry.locale
            }
        }
    }
}
