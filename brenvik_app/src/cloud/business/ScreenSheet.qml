import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The dining-room screen sheet's content: the screen's address and code from the engine, opening it, the
// kitchen view and a new code behind a confirmation. The opener puts it in a bottom sheet and listens to
// closeRequested and kitchenRequested.
ColumnLayout {
    id: root
    property alias engine: sheetState.engine
    property string wording: "en"
    readonly property ScreenSheetState viewState: sheetState
    readonly property bool rtl: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 0
    Component.onCompleted: sheetState.start()

    ScreenSheetState {
        id: sheetState
        wording: root.wording
    }
    Text {
        objectName: "screen-heading"
        Layout.fillWidth: true
        Layout.margins: 20
        Layout.bottomMargin: 6
        text: sheetState.heading
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(22)
        wrapMode: Text.Wrap
    }
    Muted {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        text: sheetState.intro
        size: 13.5
        lineHeight: 1.4
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        objectName: "screen-error"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 12
        visible: sheetState.error !== ""
        text: sheetState.error
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
    Muted {
        objectName: "screen-loading"
        Layout.fillWidth: true
        Layout.margins: 20
        visible: !sheetState.loaded && sheetState.error === ""
        text: sheetState.loadingLabel
        size: 13
        horizontalAlignment: Text.AlignLeft
    }
    Panel {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 14
        visible: sheetState.loaded
        ColumnLayout {
            spacing: 4
            Muted {
                Layout.fillWidth: true
                text: sheetState.openStep
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            TextEdit {
                objectName: "screen-url"
                Layout.fillWidth: true
                text: sheetState.shownUrl
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                // An address reads left to right in every language.
                LayoutMirroring.enabled: false
                horizontalAlignment: root.rtl ? Text.AlignRight : Text.AlignLeft
                wrapMode: TextEdit.WrapAnywhere
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 16 * Theme.pt
                font.weight: Font.Bold
            }
            Muted {
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: sheetState.codeStep
                size: 12.5
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "screen-code"
                Layout.fillWidth: true
                text: "\u2066" + sheetState.code + "\u2069"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 34 * Theme.pt
                font.weight: Font.ExtraBold
                font.letterSpacing: 6
                Accessible.name: sheetState.code
            }
        }
    }
    Flow {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 12
        spacing: 8
        visible: sheetState.loaded
        Btn {
            objectName: "screen-open"
            label: sheetState.openLabel
            iconName: "open_in_new"
            kind: "primary"
            press: () => sheetState.openScreen()
        }
        Btn {
            objectName: "screen-kitchen"
            label: sheetState.kitchenLabel
            iconName: "kitchen"
            press: () => sheetState.kitchen()
        }
        Btn {
            objectName: "screen-reset"
            label: sheetState.resetLabel
            iconName: "refresh"
            kind: "ghost"
            press: sheetState.making ? null : () => sheetState.reset(root)
        }
    }
    Muted {
        objectName: "screen-note"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 8
        Layout.bottomMargin: 20
        text: sheetState.note
        size: 12
        lineHeight: 1.35
        horizontalAlignment: Text.AlignLeft
    }
}
