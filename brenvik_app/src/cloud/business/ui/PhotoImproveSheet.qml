import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// The question before a picture is made better: true only for "Make it better".
BottomSheet {
    id: sheet
    property var reply: null
    property bool rtl: false
    property bool dish: true
    property string wording: "en"
    property var words: ({})
    readonly property bool persian: sheet.wording !== "en"
    readonly property string family: sheet.persian ? "Noto Sans Arabic" : Theme.plex

    objectName: "improve-sheet"
    maxWidth: 520
    onDone: value => {
        if (sheet.reply)
            sheet.reply.give(value === true)
    }

    Item {
        width: parent ? parent.width : 0
        implicitHeight: body.implicitHeight + 24
        LayoutMirroring.enabled: sheet.rtl || sheet.persian
        LayoutMirroring.childrenInherit: true

        Column {
            id: body
            x: 24
            width: parent.width - 48
            spacing: 12

            Icon {
                objectName: "improve-sparkle"
                anchors.horizontalCenter: parent.horizontalCenter
                name: "sparkle"
                size: 40
                color: Theme.accent.accentPrimary
            }
            Text {
                objectName: "improve-title"
                width: parent.width
                text: sheet.words.askTitle || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.ink
                font.family: sheet.family
                font.pointSize: 17 * Theme.pt
                font.weight: Font.Bold
            }
            Repeater {
                model: [sheet.dish ? "askDish" : "askPlace", "askTime", "askSkipNote"]
                delegate: Text {
                    required property var modelData
                    objectName: "improve-" + modelData
                    width: body.width
                    text: sheet.words[modelData] || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: modelData === "askSkipNote" ? Theme.colors.inkMuted : Theme.colors.ink
                    font.family: sheet.family
                    font.pointSize: (modelData === "askSkipNote" ? 12.5 : 14) * Theme.pt
                }
            }
            Btn {
                objectName: "improve-yes"
                width: parent.width
                kind: "primary"
                iconName: "sparkle"
                label: sheet.words.improveYes || ""
                press: () => sheet.finish(true)
            }
            Btn {
                objectName: "improve-no"
                width: parent.width
                kind: "ghost"
                label: sheet.words.improveNo || ""
                press: () => sheet.finish(false)
            }
        }
    }
}
