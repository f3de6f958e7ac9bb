import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Shell

// The dark navigation column: brand, pages, the "Show all features" switch, answering and dark appearance,
// and the signed-in person with sign-out.
Rectangle {
    id: root
    property QtObject shell: null
    color: Theme.colors.navy

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.topMargin: 18
        anchors.rightMargin: 12
        anchors.bottomMargin: 14
        spacing: 0

        Item {
            objectName: "sidebar-brand"
            Layout.fillWidth: true
            implicitHeight: brand.implicitHeight + 4 + 18
            Brand {
                id: brand
                anchors.left: parent.left
                anchors.leftMargin: 10
                y: 4
                width: Math.min(implicitWidth, parent.width - 20)
                clip: true
            }
            TapHandler {
                onTapped: root.shell.tapBrand()
            }
        }

        Flickable {
            id: list
            objectName: "sidebar-list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: listColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Column {
                id: listColumn
                width: list.width
                Repeater {
                    model: root.shell ? root.shell.sidebarItems : []
                    T.AbstractButton {
                        id: item
                        required property var modelData
                        readonly property bool selected: root.shell.selectedPage === item.modelData.page
                        objectName: item.modelData.key
                        width: listColumn.width
                        topInset: 1
                        bottomInset: 1
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 11
                        bottomPadding: 11
                        implicitHeight: topPadding + bottomPadding + Math.max(19, label.implicitHeight)
                        hoverEnabled: true
                        Accessible.name: item.modelData.label
                        onClicked: root.shell.tapItem(item.modelData.page)
                        background: Rectangle {
                            radius: 6
                            color: item.selected ? "#22406A" : (item.hovered ? "#183150" : "transparent")
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            Icon {
                                name: item.modelData.icon
                                size: 19
                                color: item.selected ? "white" : "#C9D6E6"
                            }
                            Text {
                                id: label
                                Layout.fillWidth: true
                                text: item.modelData.label
                                color: item.selected ? "white" : "#C9D6E6"
                                font.family: Theme.plex
                                font.pointSize: 14.5 * Theme.pt
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
                Item {
                    width: 1
                    height: 18
                }
                RowLayout {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    width: listColumn.width - 20
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        text: "Show all features"
                        color: "#8FA6C2"
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    KitSwitch {
                        objectName: "sidebar-advanced"
                        drawScale: 0.75
                        checkable: false
                        checked: root.shell ? root.shell.advanced : false
                        onClicked: root.shell.setAdvanced(!root.shell.advanced)
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: switches.implicitHeight + 12
            Rectangle {
                width: parent.width
                height: 1
                color: "#183150"
            }
            Column {
                id: switches
                y: 6
                width: parent.width
                SideSwitch {
                    objectName: "sidebar-answering"
                    width: switches.width
                    iconView: Component {
                        Lamp {
                            lampState: root.shell && root.shell.answering ? "on" : "off"
                        }
                    }
                    label: root.shell ? root.shell.answeringLabel : ""
                    labelColor: root.shell ? root.shell.answeringColor : "#C9D6E6"
                    value: root.shell ? root.shell.answering : false
                    hasAction: root.shell ? root.shell.answeringSwitch : false
                    onChange: value => root.shell.setAnswering(value)
                }
                SideSwitch {
                    objectName: "sidebar-night"
                    width: switches.width
                    iconView: Component {
                        Icon {
                            name: root.shell && root.shell.dark ? "dark_mode" : "dark_mode_outline"
                            size: 17
                            color: "#C9D6E6"
                        }
                    }
                    label: "Dark appearance"
                    labelColor: "#C9D6E6"
                    value: root.shell ? root.shell.dark : false
                    hasAction: true
                    onChange: root.shell.toggleTheme()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: userRow.implicitHeight + 10 + 1
            Rectangle {
                width: parent.width
                height: 1
                color: "#183150"
            }
            RowLayout {
                id: userRow
                anchors.left: parent.left
                anchors.leftMargin: 10
                y: 11
                width: parent.width - 20
                spacing: 10
                Rectangle {
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    radius: 15
                    color: "#F2A93B"
                    Text {
                        objectName: "sidebar-initials"
                        anchors.centerIn: parent
                        text: root.shell ? root.shell.userInitials : ""
                        color: "#10233A"
                        font.family: Theme.plex
                        font.pointSize: 11.5 * Theme.pt
                        font.weight: Font.Bold
                        textFormat: Text.PlainText
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 1
                    Text {
                        objectName: "sidebar-user-name"
                        width: parent.width
                        text: root.shell ? root.shell.userName : ""
                        color: "white"
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "sidebar-user-role"
                        width: parent.width
                        text: root.shell ? root.shell.userRole : ""
                        color: "#6F86A3"
                        font.family: Theme.plex
                        font.pointSize: 11.5 * Theme.pt
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                T.AbstractButton {
                    objectName: "sidebar-sign-out"
                    implicitWidth: 32
                    implicitHeight: 32
                    hoverEnabled: true
                    Accessible.name: "Sign out"
                    ToolTip.visible: hovered
                    ToolTip.text: "Sign out"
                    onClicked: root.shell.confirmSignOut()
                    contentItem: Item {
                        Icon {
                            anchors.centerIn: parent
                            name: "logout"
                            size: 18
                            color: "#6F86A3"
                        }
                    }
                }
            }
        }
    }
}
