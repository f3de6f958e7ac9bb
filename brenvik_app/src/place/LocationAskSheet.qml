import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Place

// The sheet that says why the application asks for the location. Its state decides; the sheet lays out.
BottomSheet {
    id: sheet
    required property LocationAskSheetState model
    property var reply: null
    property bool rtl: false
    readonly property string family: sheet.model.persian ? "Noto Sans Arabic" : Theme.plex

    objectName: "location-ask-sheet"
    maxWidth: 480
    onDone: value => {
        sheet.model.sheetClosed()
        if (sheet.reply)
            sheet.reply.give(value === true)
    }

    Connections {
        target: sheet.model
        function onFinishRequested(value) {
            sheet.finish(value)
        }
    }

    Item {
        width: parent ? parent.width : 0
        implicitHeight: body.implicitHeight + 16
        // A Persian sheet reads right to left wherever it was opened from.
        LayoutMirroring.enabled: sheet.rtl || sheet.model.persian
        LayoutMirroring.childrenInherit: true

        Column {
            id: body
            x: 24
            width: parent.width - 48
            spacing: 12

            Icon {
                objectName: "location-ask-pin"
                anchors.horizontalCenter: parent.horizontalCenter
                name: "place"
                size: 44
                color: Theme.accent.accentPrimary
            }
            Text {
                objectName: "location-ask-title"
                width: parent.width
                text: sheet.model.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: sheet.family
                font.pointSize: 19 * Theme.pt
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "location-ask-body"
                width: parent.width
                bottomPadding: 8
                text: sheet.model.body
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.colors.inkMuted
                font.family: sheet.family
                font.pointSize: 14 * Theme.pt
                lineHeight: 1.25
            }
            Btn {
                objectName: "location-ask-allow"
                width: parent.width
                kind: "primary"
                big: true
                label: sheet.model.allowLabel
                iconName: sheet.model.allowIcon
                press: sheet.model.busy ? null : () => sheet.model.allow()
            }
            Btn {
                objectName: "location-ask-later"
                width: parent.width
                kind: "ghost"
                big: true
                label: sheet.model.laterLabel
                press: sheet.model.busy ? null : () => sheet.model.later()
            }
        }
    }
}
