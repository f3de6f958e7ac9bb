import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "Your card preview": the first cards as they will print, the scan check's state, the downloads and the
// save button. Sharing opens from this panel.
Panel {
    id: root
    property QrDesignerState designer: null
    property string family: Theme.plex
    readonly property var panel: root.designer ? root.designer.previewPanel : ({})
    readonly property var words: root.designer ? root.designer.words : ({})
    objectName: "qr-preview-panel"

    component Para: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 13 * Theme.pt
    }

    ColumnLayout {
        spacing: 12

        Para {
            text: root.words.previewTitle || ""
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
        }
        Para {
            objectName: "qr-preview-status"
            text: root.panel.statusText || ""
            color: root.designer && root.designer.scanOk && !root.designer.updating ? Theme.colors.greenInk
                                                                                     : Theme.colors.inkMuted
        }
        ProgressBar {
            objectName: "qr-preview-progress"
            Layout.fillWidth: true
            visible: root.panel.progressShown === true
            indeterminate: true
        }
        Item {
            visible: root.panel.emptyShown === true
            Layout.fillWidth: true
            implicitHeight: 120
            Para {
                objectName: "qr-card-empty"
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.words.cardHere || ""
                color: Theme.colors.inkMuted
            }
        }
        Repeater {
            model: root.designer ? root.designer.previewCards : []
            delegate: Item {
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: drawing.height
                QrCardView {
                    id: drawing
                    objectName: "qr-card-drawing"
                    width: Math.min(parent.width, 420)
                    height: width / modelData.aspect
                    anchors.horizontalCenter: parent.horizontalCenter
                    picture: modelData.picture
                }
            }
        }
        Para {
            objectName: "qr-preview-showing"
            visible: text !== ""
            text: root.panel.showingLine || ""
            color: Theme.colors.inkMuted
        }
        Btn {
            objectName: "qr-preview"
            visible: root.panel.refreshShown === true
            kind: "ghost"
            iconName: "refresh"
            label: root.words.refresh || ""
            press: root.panel.refreshEnabled === true ? () => root.designer.refresh() : null
        }
        Btn {
            objectName: "qr-pdf"
            Layout.fillWidth: true
            kind: "primary"
            label: root.words.pdfPrint || ""
            press: root.panel.downloadsEnabled === true ? () => root.designer.exportCards("pdf", root) : null
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "qr-pdf-a4"
                Layout.fillWidth: true
                label: root.words.pdfA4 || ""
                press: root.panel.downloadsEnabled === true ? () => root.designer.exportCards("a4", root) : null
            }
            Btn {
                objectName: "qr-png"
                Layout.fillWidth: true
                label: root.words.png || ""
                press: root.panel.downloadsEnabled === true ? () => root.designer.exportCards("png", root) : null
            }
        }
        Para {
            text: root.words.downloadNote || ""
            color: Theme.colors.inkMuted
            font.pointSize: 12 * Theme.pt
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.colors.lineColor
        }
        Btn {
            objectName: "qr-save"
            Layout.fillWidth: true
            iconName: "check"
            label: root.words.save || ""
            press: root.panel.saveEnabled === true ? () => root.designer.save() : null
        }
        Para {
            text: root.words.saveNote || ""
            color: Theme.colors.inkMuted
            font.pointSize: 12 * Theme.pt
        }
    }
}
