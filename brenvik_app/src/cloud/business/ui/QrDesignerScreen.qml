import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "QR designer": the style chips, colours, code to print and customise panel beside the card preview, over
// QrDesignerState. The opener hands it the engine model and the business app's id.
Item {
    id: root
    property QtObject model: null
    property int app: 0
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    readonly property QrDesignerState designer: QrDesignerState {
        id: designer
        model: root.model
        app: root.app
        wording: root.wording
        context: root
    }
    objectName: "qr-designer"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: designer.start()
    Component.onDestruction: designer.close()

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Text {
            objectName: "qr-title"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: designer.words.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
            font.pointSize: 18 * Theme.pt
            font.weight: Font.DemiBold
        }
        ProgressBar {
            objectName: "qr-progress"
            Layout.fillWidth: true
            visible: designer.busy
            indeterminate: true
        }
        RowLayout {
            visible: designer.error !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 10
            Text {
                objectName: "qr-error"
                Layout.fillWidth: true
                text: designer.error
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
                font.family: root.family
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "qr-retry"
                small: true
                label: designer.words.tryAgain
                press: designer.busy ? null : () => designer.retry()
            }
        }

        Flickable {
            id: scroller
            visible: designer.hasStudio
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            GridLayout {
                id: content
                readonly property bool wide: scroller.width >= 900
                width: Math.min(scroller.width - 32, 960)
                x: (scroller.width - width) / 2
                y: 16
                columns: content.wide ? 2 : 1
                columnSpacing: 20
                rowSpacing: 20

                ColumnLayout {
                    objectName: "qr-settings"
                    Layout.row: content.wide ? 0 : 1
                    Layout.column: 0
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: content.wide ? 440 : content.width
                    Layout.maximumWidth: content.wide ? 440 : content.width
                    spacing: 12

                    Text {
                        Layout.fillWidth: true
                        text: designer.words.chooseStyle
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: root.family
                        font.pointSize: 15 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Text {
                        Layout.fillWidth: true
                        text: designer.words.styleIntro
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.colors.inkMuted
                        font.family: root.family
                        font.pointSize: 12.5 * Theme.pt
                    }
                    QrStyles {
                        Layout.fillWidth: true
                        designer: designer
                        family: root.family
                    }
                    QrColours {
                        Layout.fillWidth: true
                        designer: designer
                        family: root.family
                    }
                    Text {
                        Layout.fillWidth: true
                        text: designer.words.codeToPrint
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: root.family
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Dropdown {
                        objectName: "qr-which"
                        Layout.fillWidth: true
                        enabled: !designer.busy
                        items: designer.whichItems
                        value: designer.which
                        change: v => designer.chooseWhich(v)
                    }
                    QrCustomise {
                        Layout.fillWidth: true
                        designer: designer
                        family: root.family
                    }
                }
                QrPreview {
                    Layout.row: 0
                    Layout.column: content.wide ? 1 : 0
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    designer: designer
                    family: root.family
                }
            }
        }
    }
}
