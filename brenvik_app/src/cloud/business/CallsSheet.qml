import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// One call opened from the list: its heading, its summary and transcript from the engine, and for the owner
// or an admin the delete. `closeWith(deleted)` asks the host to close it.
ColumnLayout {
    id: root
    property alias list: sheet.list
    property alias callIndex: sheet.callIndex
    readonly property CallSheetState viewState: sheet
    readonly property bool rtl: sheet.list && (sheet.list.wording === "fa" || sheet.list.wording === "faDigits")
    signal closeWith(bool deleted)
    objectName: "call-sheet"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 14
    Component.onCompleted: sheet.start()

    CallSheetState {
        id: sheet
        onCloseWith: deleted => root.closeWith(deleted)
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        CallsOutcomeIcon {
            icon: sheet.look.icon
            tone: sheet.look.tone
            label: sheet.look.label
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "call-sheet-title"
                Layout.fillWidth: true
                text: sheet.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 20 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                objectName: "call-sheet-meta"
                Layout.fillWidth: true
                text: sheet.meta
                horizontalAlignment: Text.AlignLeft
                size: 13
            }
        }
        Btn {
            objectName: "call-delete"
            visible: sheet.canDelete
            iconName: "delete"
            kind: "ghost"
            small: true
            Accessible.name: sheet.words["Delete this call"]
            press: () => sheet.deleteCall(root)
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: sheet.error !== ""
        spacing: 6
        Text {
            objectName: "call-sheet-error"
            Layout.fillWidth: true
            text: sheet.error
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "call-sheet-retry"
            label: sheet.words["Try again"]
            kind: "ghost"
            small: true
            press: () => sheet.loadDetail()
        }
    }
    Repeater {
        model: sheet.waiting ? 3 : 0
        delegate: Rectangle {
            Layout.fillWidth: true
            implicitHeight: 14
            radius: 7
            color: Theme.colors.lineColor
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: sheet.reason !== ""
        spacing: 6
        Text {
            objectName: "call-sheet-reason"
            Layout.fillWidth: true
            text: sheet.reason
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Muted {
            Layout.fillWidth: true
            text: sheet.privacyNote
            horizontalAlignment: Text.AlignLeft
        }
    }
    Text {
        objectName: "call-sheet-summary"
        Layout.fillWidth: true
        visible: sheet.summary !== ""
        text: sheet.summary
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    Repeater {
        model: sheet.said
        delegate: Rectangle {
            id: bubble
            required property var modelData
            required property int index
            objectName: "call-said-" + index
            Layout.alignment: bubble.modelData.them ? Qt.AlignLeft : Qt.AlignRight
            Layout.maximumWidth: 480
            Layout.preferredWidth: Math.min(480, said.implicitWidth + 24)
            implicitHeight: said.implicitHeight + 16
            radius: 12
            color: bubble.modelData.them ? Theme.colors.surface : Theme.colors.blueSoft
            border.width: bubble.modelData.them ? 1 : 0
            border.color: Theme.colors.lineColor
            Text {
                id: said
                anchors.fill: parent
                anchors.margins: 8
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                text: bubble.modelData.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
        }
    }
}
