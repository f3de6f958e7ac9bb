import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The picture jobs of the business's improver, one row each; no space at all without jobs.
Item {
    id: root
    property var model: null
    property string wording: "en"
    readonly property alias barState: bar
    readonly property bool persian: root.wording !== "en"
    readonly property string family: root.persian ? "Noto Sans Arabic" : Theme.plex

    objectName: "photo-jobs-bar"
    visible: bar.rows.length > 0
    implicitWidth: 480
    implicitHeight: visible ? panel.implicitHeight : 0
    LayoutMirroring.enabled: root.persian
    LayoutMirroring.childrenInherit: true

    PhotoJobsBarState {
        id: bar
        engine: root.model
        wording: root.wording
    }

    Rectangle {
        id: panel
        width: parent.width
        implicitHeight: rows.implicitHeight + 16
        radius: 10
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor

        Column {
            id: rows
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 8

            Repeater {
                model: bar.rows
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "photo-job-" + index
                    width: rows.width
                    spacing: 10

                    Rectangle {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        radius: 8
                        clip: true
                        color: Theme.colors.pageBg
                        Image {
                            anchors.fill: parent
                            source: row.modelData.picture
                            fillMode: Image.PreserveAspectCrop
                            sourceSize: Qt.size(80, 80)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "photo-job-title"
                            Layout.fillWidth: true
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: root.family
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "photo-job-status"
                            Layout.fillWidth: true
                            text: row.modelData.status
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: row.modelData.state === "failed" ? Theme.colors.redInk : Theme.colors.inkMuted
                            font.family: root.family
                            font.pointSize: 12 * Theme.pt
                        }
                    }
                    Btn {
                        objectName: "improve-see"
                        visible: row.modelData.state === "ready"
                        kind: "primary"
                        small: true
                        label: bar.words.see || ""
                        press: () => bar.see(row.index, root)
                    }
                    Spinner {
                        objectName: "photo-job-spinner"
                        visible: row.modelData.state === "working"
                        size: 18
                    }
                    Btn {
                        id: dismissButton
                        objectName: "photo-job-dismiss"
                        visible: row.modelData.state === "failed"
                        kind: "ghost"
                        small: true
                        iconName: "close"
                        Accessible.name: bar.words.dismiss || ""
                        ToolTip.visible: dismissButton.hovered
                        ToolTip.text: bar.words.dismiss || ""
                        press: () => bar.dismiss(row.index, root)
                    }
                }
            }
        }
    }
}
