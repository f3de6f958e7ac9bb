import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The signed copy of an accepted version: its text, who accepted it and when, and the copy's digest.
Dialog {
    id: root
    property AgreementBodyState state: null
    property bool rtl: false
    objectName: "signed-copy-dialog"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Sized by the window, not by the step body it is declared in.
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640 + 48, (parent ? parent.width : 640 + 96) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight + 48) - 48)
    padding: 24
    topPadding: 12
    title: root.state ? root.state.copyTitle : ""

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 22
        Text {
            id: titleText
            objectName: "signed-copy-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }
    contentItem: Flickable {
        id: scroll
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: copy.implicitHeight
        contentWidth: width
        contentHeight: copy.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        TextEdit {
            id: copy
            objectName: "signed-copy-text"
            width: scroll.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            selectionColor: Theme.colors.lineColor
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            text: root.state ? root.state.copyBody : ""
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: closeButton.implicitHeight + 20
        Btn {
            id: closeButton
            objectName: "signed-copy-close"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            kind: "ghost"
            label: root.state ? root.state.words.close : ""
            press: () => root.close()
        }
    }
}
