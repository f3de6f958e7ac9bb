import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Shell
import Brenvik.Cloud

// The owners' frame of the signed-in cloud application: a side menu of the main pages with the
// "Show all features", answering and night switches, beside the engine shell showing the model's page.
Item {
    id: root
    property QtObject model: null
    property QtObject session: null
    property UiExtras extras: null
    // "en" or "fa"; empty: the wording installed above.
    property string language: ""
    // Set by the settings page while its account tab is open.
    property bool accountTabOpen: false
    // The account menu button the page area leads with.
    property Component menuButton: null
    readonly property alias frame: frame
    UiExtras.extras: root.extras

    OwnerFrameModel {
        id: frame
        model: root.model
        session: root.session
        extras: root.extras
        language: root.language
        accountTabOpen: root.accountTabOpen
    }

    // A switch row of the side menu: one keyboard stop for the whole row; without an action it shows its
    // state and does not react.
    component FrameSwitch: T.AbstractButton {
        id: row
        property Component iconView: null
        property string label: ""
        property color labelColor: Theme.accent.accentText
        property bool value: false
        property bool hasAction: false
        enabled: row.hasAction
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        leftPadding: 12
        rightPadding: 4
        topPadding: 2
        bottomPadding: 2
        implicitHeight: topPadding + bottomPadding + Math.max(line.implicitHeight, 30)
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.label
        Accessible.checkable: true
        Accessible.checked: row.value
        background: Rectangle {
            radius: 6
            color: row.hovered ? Theme.accent.accentRaised : "transparent"
            border.width: row.visualFocus ? 2 : 0
            border.color: Theme.amber
        }
        contentItem: RowLayout {
            id: line
            spacing: 10
            Item {
                Layout.preferredWidth: 19
                Layout.preferredHeight: 19
                Loader {
                    anchors.centerIn: parent
                    sourceComponent: row.iconView
                }
            }
            Text {
                Layout.fillWidth: true
                text: row.label
                textFormat: Text.PlainText
                color: row.labelColor
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitSwitch {
                visible: row.hasAction
                drawScale: 0.7
                checkable: false
                focusPolicy: Qt.NoFocus
                checked: row.value
                onClicked: row.clicked()
            }
        }
    }

    Rectangle {
        id: side
        objectName: "frame-side-menu"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 236
        color: Theme.accent.accentBase

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 18
            anchors.bottomMargin: 14
            spacing: 2

            Repeater {
                model: frame.items
                T.AbstractButton {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property bool selected: entry.index === frame.currentIndex
                    objectName: entry.modelData.key
                    Layout.fillWidth: true
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 11
                    bottomPadding: 11
                    implicitHeight: topPadding + bottomPadding + Math.max(19, label.implicitHeight)
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: entry.modelData.label
                    Accessible.selected: entry.selected
                    onClicked: frame.select(entry.index)
                    background: Rectangle {
                        radius: 6
                        color: entry.selected ? Theme.accent.accentFocus
                                              : (entry.hovered ? Theme.accent.accentRaised : "transparent")
                        border.width: entry.visualFocus ? 2 : 0
                        border.color: Theme.amber
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Icon {
                            name: entry.selected ? entry.modelData.selectedIcon : entry.modelData.icon
                            size: 19
                            color: entry.selected ? "white" : Theme.accent.accentText
                        }
                        Text {
                            id: label
                            Layout.fillWidth: true
                            text: entry.modelData.label
                            textFormat: Text.PlainText
                            color: entry.selected ? "white" : Theme.accent.accentText
                            font.family: Theme.plex
                            font.pointSize: 14.5 * Theme.pt
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }

            // "Show all features": inside the side menu it takes the menu's text colour.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.leftMargin: 10
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: frame.showAllText
                    textFormat: Text.PlainText
                    color: Theme.accent.accentText
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitSwitch {
                    objectName: "show-all-features"
                    drawScale: 0.75
                    checkable: false
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: frame.showAllText
                    checked: frame.advanced
                    onClicked: frame.changeAdvanced(!frame.advanced)
                }
            }

            Item {
                Layout.fillHeight: true
            }

            FrameSwitch {
                objectName: "frame-answering"
                Layout.fillWidth: true
                visible: frame.answeringShown
                iconView: Component {
                    Lamp {
                        lampState: frame.answering ? "on" : "off"
                    }
                }
                label: frame.answeringText
                labelColor: frame.answering ? "#5BE39A" : Theme.accent.accentText
                value: frame.answering
                hasAction: frame.answeringChangeable
                onClicked: frame.changeAnswering(!frame.answering)
            }
            FrameSwitch {
                objectName: "frame-night"
                Layout.fillWidth: true
                iconView: Component {
                    Icon {
                        name: frame.dark ? "dark_mode" : "dark_mode_outline"
                        size: 17
                        color: Theme.accent.accentText
                    }
                }
                label: frame.nightText
                labelColor: Theme.accent.accentText
                value: frame.dark
                hasAction: true
                onClicked: frame.toggleNight()
            }
        }
    }

    Shell {
        id: shell
        objectName: "frame-page-area"
        anchors.left: side.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        model: root.model
        withSidebar: false
        hostMenuButton: frame.menuButtonShown ? root.menuButton : null
    }
}
