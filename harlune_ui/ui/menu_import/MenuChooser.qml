import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MenuImport

// Choosing the menu's pages: photos, a PDF, or the menu typed in.
ColumnLayout {
    id: root
    property MenuDraft draft: null
    property MenuImportModel importState: null
    readonly property var w: root.importState ? root.importState.words : ({})
    spacing: 12

    ColumnLayout {
        visible: root.draft !== null && root.draft.dishCount > 0
        spacing: 8
        Muted {
            objectName: "menu-so-far"
            Layout.fillWidth: true
            size: 13
            wrapMode: Text.Wrap
            text: (root.w.soFar || "").arg(root.draft ? root.draft.summary : "")
        }
        Btn {
            objectName: "menu-back"
            label: root.w.backToDishes || ""
            iconName: "arrow_up"
            press: function() { root.draft.setPhase(MenuDraft.Review) }
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Btn {
            objectName: "menu-photos"
            label: root.w.choosePhotos || ""
            kind: "primary"
            iconName: "camera"
            big: true
            press: function() { root.importState.choosePhotos() }
        }
        Btn {
            objectName: "menu-pdf"
            label: root.w.pdfMenu || ""
            iconName: "receipt_long"
            big: true
            press: function() { root.importState.choosePdf() }
        }
        Spinner { visible: root.importState !== null && root.importState.busy }
    }
    Muted {
        Layout.fillWidth: true
        size: 12
        wrapMode: Text.Wrap
        text: root.w.photoAdvice || ""
    }

    Flow {
        Layout.fillWidth: true
        visible: root.draft !== null && root.draft.pageCount > 0
        spacing: 8
        Repeater {
            model: root.draft ? root.draft.pageCount : 0
            delegate: Item {
                id: page
                required property int index
                objectName: "menu-page-" + index
                width: 70
                height: 90
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: Theme.colors.surface
                    border.color: Theme.colors.lineColor
                    clip: true
                    Image {
                        id: thumb
                        anchors.fill: parent
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        sourceSize.width: 140
                        source: root.importState ? root.importState.pageSource(page.index) : ""
                    }
                    Icon {
                        anchors.centerIn: parent
                        visible: thumb.status !== Image.Ready
                        name: "menu_book"
                        color: Theme.colors.lineColor
                    }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                    width: number.implicitWidth + 8
                    height: number.implicitHeight + 2
                    radius: 3
                    color: "#99000000"
                    Text {
                        id: number
                        anchors.centerIn: parent
                        text: page.index + 1
                        color: "white"
                        font.pointSize: 11 * Theme.pt
                    }
                }
                Btn {
                    objectName: "menu-page-off-" + page.index
                    anchors.top: parent.top
                    anchors.right: parent.right
                    small: true
                    iconName: "close"
                    Accessible.name: root.w.takePageOff || ""
                    ToolTip.visible: hovered
                    ToolTip.text: root.w.takePageOff || ""
                    press: function() { root.draft.removePage(page.index) }
                }
            }
        }
    }

    Field {
        Layout.fillWidth: true
        label: root.w.pasteMenu || ""
        ScrollView {
            width: parent ? parent.width : 0
            implicitHeight: Math.min(Math.max(menuText.implicitHeight, 8 * 20), 20 * 20)
            TextArea {
                id: menuText
                objectName: "menu-text"
                wrapMode: TextEdit.Wrap
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                color: Theme.colors.ink
                placeholderText: root.w.pasteHint || ""
                text: root.draft ? root.draft.text.text : ""
                onTextChanged: if (root.draft && root.draft.text.text !== text) root.draft.text.text = text
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.color: menuText.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
        }
    }

    Btn {
        objectName: "menu-read"
        label: root.w.readMenu || ""
        kind: "amber"
        iconName: "sparkle"
        big: true
        press: root.draft && root.draft.hasInput ? function() { root.importState.readMenu() } : null
    }
    Muted {
        Layout.fillWidth: true
        size: 12
        wrapMode: Text.Wrap
        text: root.w.readPromise || ""
    }
}
