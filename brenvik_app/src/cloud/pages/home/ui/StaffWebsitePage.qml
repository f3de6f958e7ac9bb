import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home

// The whole screen for staff of the current business: they work on the business's website. Opens the
// person's section there, offers the businesses they manage, and signs out.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property StaffWebsitePageState model: StaffWebsitePageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property var view: page.view
    readonly property bool idle: root.view.enabled === true
    implicitHeight: column.implicitHeight + 48
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Rectangle {
        width: root.width
        height: Math.max(root.height, root.implicitHeight)
        color: Theme.colors.pageBg
    }

    // In the middle of the page; from the top when the page is shorter than the column.
    ColumnLayout {
        id: column
        objectName: "staff-website"
        width: Math.min(root.width - 48, 480)
        x: (root.width - column.width) / 2
        y: Math.max(24, (root.height - column.implicitHeight) / 2)
        spacing: 14

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "public"
            size: 64
            color: Theme.colors.inkMuted
        }
        Text {
            objectName: "staff-title"
            Layout.fillWidth: true
            text: root.view.title || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.ink
            font: Theme.titleFont(24)
        }
        Muted {
            objectName: "staff-text"
            Layout.fillWidth: true
            text: root.view.text || ""
            size: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Btn {
            objectName: "staff-open-website"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            kind: "primary"
            iconName: "open_in_new"
            label: root.view.openLabel || ""
            enabled: root.idle
            press: () => page.openWebsite(root)
        }
        Repeater {
            model: root.view.switches || []
            Btn {
                id: manage
                required property var modelData
                objectName: manage.modelData.key
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                kind: "ghost"
                label: manage.modelData.label
                enabled: root.idle
                press: () => page.manage(manage.modelData.id, root)
            }
        }
        Btn {
            objectName: "staff-sign-out"
            Layout.alignment: Qt.AlignHCenter
            kind: "ghost"
            label: root.view.signOutLabel || ""
            enabled: root.idle
            press: () => page.signOut(root)
        }
    }
}
