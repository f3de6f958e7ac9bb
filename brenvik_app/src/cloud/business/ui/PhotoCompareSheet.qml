import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The improved picture beside the picked one: true uses the improved, false keeps the picked, a close
// without a button leaves the job.
BottomSheet {
    id: sheet
    property var reply: null
    property bool rtl: false
    property string title: ""
    property string improved: ""
    property string picked: ""
    property var words: ({})
    readonly property bool wide: (parent ? parent.width : 0) > 560
    readonly property bool persian: (sheet.words.see || "See") !== "See"
    readonly property string family: sheet.persian ? "Noto Sans Arabic" : Theme.plex

    objectName: "improve-compare"
    maxWidth: 720
    onDone: value => {
        if (sheet.reply)
            sheet.reply.give(value === true || value === false ? value : undefined)
    }

    component Framed: Column {
        id: framed
        property string source: ""
        property string caption: ""
        property real frameWidth: 160
        spacing: 6
        Rectangle {
            width: framed.frameWidth
            height: Math.round(framed.frameWidth * 3 / 4)
            radius: 10
            clip: true
            color: Theme.colors.pageBg
            Image {
                anchors.fill: parent
                source: framed.source
                fillMode: Image.PreserveAspectCrop
                asynchronous: false
            }
        }
        Text {
            width: framed.frameWidth
            text: framed.caption
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.inkMuted
            font.family: sheet.family
            font.pointSize: 12.5 * Theme.pt
        }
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
            spacing: 14

            Text {
                objectName: "improve-compare-title"
                width: parent.width
                text: sheet.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: sheet.family
                font.pointSize: 16 * Theme.pt
                font.weight: Font.Bold
            }
            GridLayout {
                objectName: "improve-compare-pictures"
                anchors.horizontalCenter: parent.horizontalCenter
                columns: sheet.wide ? 2 : 1
                columnSpacing: 12
                rowSpacing: 12
                Framed {
                    objectName: "improve-compare-improved"
                    source: sheet.improved
                    caption: sheet.words.improved || ""
                    frameWidth: sheet.wide ? (body.width - 12) / 2 : 160
                }
                Framed {
                    objectName: "improve-compare-picked"
                    source: sheet.picked
                    caption: sheet.words.yours || ""
                    frameWidth: sheet.wide ? (body.width - 12) / 2 : 160
                }
            }
            Btn {
                objectName: "improve-keep"
                width: parent.width
                kind: "primary"
                iconName: "check"
                label: sheet.words.keep || ""
                press: () => sheet.finish(true)
            }
            Btn {
                objectName: "improve-drop"
                width: parent.width
                kind: "ghost"
                label: sheet.words.drop || ""
                press: () => sheet.finish(false)
            }
        }
    }
}
