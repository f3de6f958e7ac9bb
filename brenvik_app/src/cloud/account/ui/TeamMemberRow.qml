import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Account

// One person of the team: initials, name and sub-line, and the five controls the page's rules give the
// signed-in person, each in a slot of its own width. Wide rows hold everything in one line, middle ones a
// block of controls at the end, narrow ones put the sub-line and the controls under the name.
Item {
    id: root
    required property var row
    required property TeamPageModel page
    property string arrangement: "line"
    property bool last: false
    readonly property var words: root.page.words
    objectName: root.row.key
    implicitHeight: body.implicitHeight + 24

    readonly property real roleSlot: 130
    readonly property real accessSlot: 96
    readonly property real screenSlot: 176
    readonly property real callsSlot: 116
    readonly property real removeSlot: 116

    Component {
        id: roleControl
        Item {
            implicitWidth: root.roleSlot
            implicitHeight: 38
            Dropdown {
                objectName: "role-" + root.row.rowId
                visible: root.row.roleChoice
                anchors.fill: parent
                items: root.page.allRoles
                value: root.row.role
                change: v => root.page.changeRole(root.row.rowId, v)
            }
            Pill {
                objectName: "role-pill-" + root.row.rowId
                visible: !root.row.roleChoice
                anchors.verticalCenter: parent.verticalCenter
                label: root.row.roleLabel
                tone: root.row.ownerPill ? "amber" : "neutral"
            }
        }
    }
    Component {
        id: accessControl
        Item {
            implicitWidth: root.accessSlot
            implicitHeight: 38
            Btn {
                objectName: "access-" + root.row.rowId
                visible: root.row.accessShown
                anchors.verticalCenter: parent.verticalCenter
                small: true
                kind: "ghost"
                iconName: "tune"
                label: root.words.access
                press: () => root.page.editAccess(root.row.rowId)
            }
        }
    }
    Component {
        id: screenControl
        Item {
            implicitWidth: root.screenSlot
            implicitHeight: 38
            Dropdown {
                objectName: "screen-" + root.row.rowId
                visible: root.row.screenShown
                anchors.fill: parent
                items: root.page.screens
                value: root.row.section
                change: v => root.page.changeSection(root.row.rowId, v)
                ToolTip.visible: hovered
                ToolTip.text: root.words.screenTip
            }
        }
    }
    Component {
        id: callsControl
        Item {
            implicitWidth: root.callsSlot
            implicitHeight: 38
            RowLayout {
                visible: root.row.callsShown
                anchors.fill: parent
                spacing: 6
                Text {
                    text: root.words.calls
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
                KitSwitch {
                    id: ringSwitch
                    objectName: "calls-" + root.row.rowId
                    checked: root.row.ring
                    Accessible.name: root.words.callsTip
                    ToolTip.visible: hovered
                    ToolTip.text: root.words.callsTip
                    onToggled: {
                        const wanted = ringSwitch.checked
                        ringSwitch.checked = Qt.binding(() => root.row.ring)
                        root.page.setRing(root.row.rowId, wanted)
                    }
                }
            }
        }
    }
    Component {
        id: removeControl
        Item {
            implicitWidth: root.removeSlot
            implicitHeight: 38
            Btn {
                objectName: "remove-" + root.row.rowId
                visible: root.row.removeShown
                anchors.verticalCenter: parent.verticalCenter
                small: true
                kind: "ghost"
                iconName: "person_off"
                label: root.words.remove
                press: () => root.page.remove(root.row.rowId)
            }
        }
    }

    RowLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 14

        Rectangle {
            Layout.alignment: root.arrangement === "stacked" ? Qt.AlignTop : Qt.AlignVCenter
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Theme.colors.blueSoft
            Text {
                anchors.centerIn: parent
                text: root.row.initials
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
                font.pointSize: 12 * Theme.pt
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "member-title-" + root.row.rowId
                Layout.fillWidth: true
                text: root.row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
                font.pointSize: 13.5 * Theme.pt
            }
            Muted {
                objectName: "member-sub-" + root.row.rowId
                Layout.fillWidth: true
                text: root.row.subLine
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Flow {
                visible: root.arrangement === "stacked"
                Layout.fillWidth: true
                spacing: 8
                Loader { active: root.arrangement === "stacked"; sourceComponent: roleControl }
                Loader { active: root.arrangement === "stacked" && root.row.accessShown; visible: active; sourceComponent: accessControl }
                Loader { active: root.arrangement === "stacked" && root.row.screenShown; visible: active; sourceComponent: screenControl }
            }
            Row {
                visible: root.arrangement === "stacked" && (root.row.callsShown || root.row.removeShown)
                spacing: 8
                Loader { active: root.arrangement === "stacked"; sourceComponent: callsControl }
                Loader { active: root.arrangement === "stacked"; sourceComponent: removeControl }
            }
        }
        Row {
            visible: root.arrangement === "line"
            spacing: 8
            Loader { active: root.arrangement === "line"; sourceComponent: roleControl }
            Loader { active: root.arrangement === "line"; sourceComponent: accessControl }
            Loader { active: root.arrangement === "line"; sourceComponent: screenControl }
            Loader { active: root.arrangement === "line"; sourceComponent: callsControl }
            Loader { active: root.arrangement === "line"; sourceComponent: removeControl }
        }
        Column {
            visible: root.arrangement === "block"
            spacing: 6
            Row {
                spacing: 8
                Loader { active: root.arrangement === "block"; sourceComponent: roleControl }
                Loader { active: root.arrangement === "block"; sourceComponent: accessControl }
                Loader { active: root.arrangement === "block"; sourceComponent: screenControl }
            }
            Row {
                spacing: 8
                Loader { active: root.arrangement === "block"; sourceComponent: callsControl }
                Loader { active: root.arrangement === "block"; sourceComponent: removeControl }
            }
        }
    }
    Rectangle {
        visible: !root.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
