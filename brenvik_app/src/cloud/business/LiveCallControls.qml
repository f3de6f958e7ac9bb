import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The controls of one live call, from the call monitor's mode: buttons, texts, the audio level and the
// monitor's notice.
Flow {
    id: root
    property alias model: controls.model
    property alias room: controls.room
    property alias wording: controls.wording
    readonly property BusinessCallControlsState viewState: controls
    spacing: 8

    BusinessCallControlsState {
        id: controls
    }
    Repeater {
        model: controls.items
        delegate: Item {
            id: piece
            required property var modelData
            implicitWidth: loader.item ? loader.item.implicitWidth : 0
            implicitHeight: loader.item ? loader.item.implicitHeight : 0
            width: piece.modelData.type === "notice" ? root.width : implicitWidth
            Loader {
                id: loader
                anchors.fill: parent
                sourceComponent: piece.modelData.type === "button" ? buttonPiece
                               : piece.modelData.type === "level" ? levelPiece
                               : piece.modelData.type === "spinner" ? spinnerPiece
                               : textPiece
            }
            Component {
                id: buttonPiece
                Btn {
                    objectName: "call-control-" + piece.modelData.action
                    label: piece.modelData.label
                    iconName: piece.modelData.icon
                    kind: piece.modelData.kind === "green" || piece.modelData.kind === "amber" ? "primary"
                        : piece.modelData.kind === "danger" ? "danger" : "ghost"
                    small: true
                    press: piece.modelData.enabled ? () => controls.press(piece.modelData.action) : null
                }
            }
            Component {
                id: spinnerPiece
                RowLayout {
                    spacing: 6
                    Spinner { size: 14 }
                    Muted { text: piece.modelData.label }
                }
            }
            Component {
                id: levelPiece
                Row {
                    objectName: "call-level"
                    spacing: 2
                    Accessible.name: controls.levelLabel
                    Repeater {
                        model: 5
                        delegate: Rectangle {
                            required property int index
                            anchors.bottom: parent ? parent.bottom : undefined
                            width: 4
                            height: BusinessCallControlsState.barHeight(index)
                            radius: 1
                            color: controls.litBars[index]
                                   ? (controls.muted ? Theme.colors.amberInk : Theme.colors.greenInk)
                                   : Theme.colors.lineColor
                            Behavior on color { ColorAnimation { duration: 120 } }
                        }
                    }
                }
            }
            Component {
                id: textPiece
                Rectangle {
                    objectName: piece.modelData.type === "notice" ? "call-notice" : ""
                    implicitWidth: label.implicitWidth + (piece.modelData.type === "notice" ? 20 : 0)
                    implicitHeight: label.implicitHeight + (piece.modelData.type === "notice" ? 12 : 4)
                    color: piece.modelData.type === "notice" ? Theme.colors.amberSoft : "transparent"
                    radius: 8
                    Muted {
                        id: label
                        anchors.centerIn: parent
                        text: piece.modelData.label
                        wrapMode: Text.NoWrap
                    }
                }
            }
        }
    }
}
