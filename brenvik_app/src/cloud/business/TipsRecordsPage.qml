import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// A worker's own staff tip records across every business they have worked for: monthly totals, one fold
// per record with its evidence, and more records on request. It only reads.
Item {
    id: root
    objectName: "tip-records-page"
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property MyTipRecordsPageState state: records
    readonly property var words: records.words
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    MyTipRecordsPageState {
        id: records
        wording: root.wording
        session: root.session
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Text {
        id: title
        x: 20
        y: 16
        width: root.width - 40
        text: root.words.recordsTitle || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    Flickable {
        id: scroller
        anchors.top: title.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(900, scroller.width - 40)
            x: (scroller.width - width) / 2
            spacing: 12

            Muted {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                text: root.words.recordsIntro || ""
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: records.totalRows
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: modelData.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.weight: Font.DemiBold
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: modelData.line
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.amount
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                    }
                }
            }
            Repeater {
                model: records.recordRows
                delegate: TipsFold {
                    required property var modelData
                    objectName: "tip-record-" + modelData.id
                    Layout.fillWidth: true
                    title: modelData.title
                    line: modelData.line
                    TextEdit {
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        text: modelData.details
                        color: Theme.colors.ink
                        font.family: Theme.plex
                    }
                }
            }
            Muted {
                objectName: "tip-records-empty"
                visible: records.emptyShown
                Layout.fillWidth: true
                text: root.words.recordsEmpty || ""
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "tip-records-error"
                visible: records.error !== ""
                Layout.fillWidth: true
                text: records.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
            }
            ProgressBar {
                objectName: "tip-records-loading"
                visible: records.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Btn {
                objectName: "tip-records-more"
                visible: records.moreShown
                kind: "ghost"
                label: records.error !== "" ? (root.words.retry || "") : (root.words.loadMore || "")
                press: () => records.load()
            }
        }
    }
}
