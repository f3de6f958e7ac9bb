import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// Which test scenarios to run and how many calls at once. "Start" closes the dialog, then starts the batch.
Dialog {
    id: root
    property var appState: null
    property bool rtl: false
    objectName: "run-scenarios-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(520 + 2 * 24, (parent ? parent.width : 616) - 48)
    height: Math.min(root.implicitHeight, (parent ? parent.height : 808) - 48)
    padding: 24
    topPadding: 14

    RunScenariosDialogModel {
        id: choice
        model: root.appState
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "run-scenarios-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: "Run test scenarios"
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    contentItem: Flickable {
        clip: true
        contentHeight: content.implicitHeight
        implicitHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            LayoutMirroring.enabled: root.rtl
            LayoutMirroring.childrenInherit: true
            width: parent.width
            spacing: 12

            Muted {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: "Pretend customers phone your assistant. Bookings and orders go into your own apps’ websites (an app it needs and you don’t have yet, like the barber shop, is made for you in Build an app). Every call is checked afterwards; you can watch it live here."
            }
            Repeater {
                model: choice.picks
                delegate: Item {
                    id: row
                    required property var modelData
                    readonly property bool picked: row.modelData.value === choice.pick
                    objectName: "run-scenarios-pick-" + row.modelData.value
                    Layout.fillWidth: true
                    implicitHeight: rowContent.implicitHeight + 8
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: row.modelData.label
                    Accessible.checked: row.picked

                    RowLayout {
                        id: rowContent
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle {
                            objectName: "run-scenarios-radio"
                            readonly property bool checked: row.picked
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            implicitWidth: 18
                            implicitHeight: 18
                            radius: 9
                            color: "transparent"
                            border.width: 2
                            border.color: row.picked ? Theme.colors.blueInk : Theme.colors.inkMuted
                            Rectangle {
                                visible: row.picked
                                anchors.centerIn: parent
                                width: 8
                                height: 8
                                radius: 4
                                color: Theme.colors.blueInk
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: row.modelData.label
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Muted {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: row.modelData.description
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: choice.choosePick(row.modelData.value)
                    }
                }
            }
            Dropdown {
                objectName: "run-scenarios-app"
                visible: choice.showApps
                Layout.fillWidth: true
                Layout.leftMargin: 28
                Accessible.name: "App"
                items: choice.apps
                value: choice.app
                change: chosen => choice.chooseApp(chosen)
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: "Calls at the same time"
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Segmented {
                    objectName: "run-scenarios-parallel"
                    items: choice.parallelChoices
                    value: choice.parallel
                    change: count => choice.chooseParallel(count)
                }
            }
            Muted {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: "Several callers at once (each for a different business), to check the lines stay fast together."
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 24
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            Btn {
                objectName: "run-scenarios-cancel"
                label: "Cancel"
                press: () => root.close()
            }
            Btn {
                objectName: "run-scenarios-start"
                kind: "primary"
                label: "Start"
                press: () => {
                    root.close()
                    choice.start()
                }
            }
        }
    }
}
