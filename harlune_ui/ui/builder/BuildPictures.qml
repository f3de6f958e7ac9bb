import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Builder

// The pictures of the build job with the AI's notes, the add buttons and the vision model's download.
ColumnLayout {
    id: root
    property QtObject model: null
    readonly property BuildPicturesModel pictures: vm
    spacing: 10

    BuildPicturesModel {
        id: vm
        model: root.model
        view: root
    }

    Flow {
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: vm.pictures
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "picture-" + index
                width: 190
                height: card.implicitHeight + 16
                radius: 8
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.lineColor
                ColumnLayout {
                    id: card
                    x: 8
                    y: 8
                    width: 174
                    spacing: 6
                    Item {
                        Layout.preferredWidth: 174
                        Layout.preferredHeight: 100
                        Image {
                            anchors.fill: parent
                            source: modelData.source
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            clip: true
                        }
                        Rectangle {
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: 4
                            width: 24
                            height: 24
                            radius: 12
                            color: Qt.rgba(1, 1, 1, 0.7)
                            Btn {
                                objectName: "picture-remove-" + index
                                anchors.fill: parent
                                kind: "ghost"
                                small: true
                                iconName: "close"
                                Accessible.name: vm.words.removePicture
                                press: () => vm.removePicture(index)
                            }
                        }
                    }
                    Muted {
                        objectName: "picture-notes-" + index
                        Layout.fillWidth: true
                        size: 11.5
                        wrapMode: Text.Wrap
                        text: modelData.notes
                    }
                }
            }
        }
    }
    Row {
        spacing: 8
        Btn {
            objectName: "picture-add"
            small: true
            iconName: "camera"
            label: vm.words.addPicture
            press: vm.canAdd ? () => vm.addPicture() : null
        }
        Btn {
            objectName: "picture-screenshot"
            small: true
            iconName: "computer"
            label: vm.words.takeScreenshot
            press: vm.canAdd ? () => vm.takeScreenshot() : null
        }
    }
    Muted {
        objectName: "picture-pull"
        visible: vm.pullText !== ""
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: vm.pullText
    }
}
