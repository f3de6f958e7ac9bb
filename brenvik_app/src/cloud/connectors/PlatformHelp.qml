import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The picture help of one assistant: a scrolling list of what Connect does, the note and the numbered
// steps, each with its picture when there is one.
Flickable {
    id: root
    required property var help
    objectName: root.help.listKey
    contentWidth: width
    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    LayoutMirroring.enabled: root.help.rtl
    LayoutMirroring.childrenInherit: true
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12
        Text {
            objectName: "help-title-" + root.help.platformId
            Layout.fillWidth: true
            text: root.help.title
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 17 * Theme.pt
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "help-intro-" + root.help.platformId
            Layout.fillWidth: true
            text: root.help.intro
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            objectName: root.help.noteKey
            Layout.fillWidth: true
            text: root.help.note
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: root.help.steps
            ColumnLayout {
                id: step
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "help-step-" + root.help.platformId + "-" + (step.index + 1)
                    Layout.fillWidth: true
                    text: step.modelData.text
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Rectangle {
                    objectName: "help-picture-" + root.help.platformId + "-" + (step.index + 1)
                    readonly property string source: step.modelData.picture
                    // A picture that cannot be loaded shows nothing.
                    visible: picture.status === Image.Ready
                    Layout.fillWidth: true
                    Layout.preferredHeight: picture.status === Image.Ready
                                            ? width * picture.implicitHeight / Math.max(1, picture.implicitWidth) : 0
                    radius: 10
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.colors.lineColor
                    clip: true
                    Image {
                        id: picture
                        anchors.fill: parent
                        anchors.margins: 1
                        source: step.modelData.picture
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                    }
                }
            }
        }
        Muted {
            objectName: "help-outro-" + root.help.platformId
            Layout.fillWidth: true
            text: root.help.outro
            horizontalAlignment: Text.AlignLeft
        }
    }
}
