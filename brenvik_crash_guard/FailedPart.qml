import QtQuick
import Brenvik.CrashGuard

// Stands in for a view that could not be built. It can stand anywhere: it sets its own direction, background,
// fonts and colours and depends on nothing above it.
Rectangle {
    id: failedPart
    objectName: "failed-part"
    color: "#F7F4EF"
    implicitWidth: 360
    implicitHeight: notice.implicitHeight + 64
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Column {
        id: notice
        anchors.centerIn: parent
        width: Math.max(0, Math.min(parent.width - 48, 440))
        spacing: 10

        Text {
            width: parent.width
            text: "Something went wrong on this page."
            color: "#14202E"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: "Please reload it. Nothing you did has been lost."
            color: "#5D6B7C"
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 6
        }
        Rectangle {
            objectName: "crash-reload"
            anchors.horizontalCenter: parent.horizontalCenter
            width: label.implicitWidth + 44
            height: 42
            radius: 10
            color: "#10233A"
            border.color: "#F2A93B"
            border.width: activeFocus ? 2.5 : 0
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: "Reload"
            Accessible.focusable: true
            Accessible.onPressAction: CrashGuard.reload()
            Keys.onReturnPressed: CrashGuard.reload()
            Keys.onSpacePressed: CrashGuard.reload()

            Text {
                id: label
                anchors.centerIn: parent
                text: "Reload"
                color: "#FFFFFF"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
            TapHandler {
                onTapped: CrashGuard.reload()
            }
        }
    }
}
