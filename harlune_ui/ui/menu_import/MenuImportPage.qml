import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MenuImport

// "Add your menu": the menu import of one app over the whole window, with the bar that saves the dishes.
Popup {
    id: root
    property MenuImportPageModel page: null
    readonly property var w: root.page ? root.page.words : ({})
    objectName: "menu-import-page"
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    onClosed: if (root.page) root.page.close()

    background: Rectangle { color: Theme.colors.pageBg }

    contentItem: ColumnLayout {
        spacing: 0
        // App bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 56
            color: Theme.colors.surface
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                Btn {
                    objectName: "menu-close"
                    iconName: "close"
                    kind: "ghost"
                    Accessible.name: root.w.close || ""
                    press: function() { root.close() }
                }
                Text {
                    objectName: "menu-title"
                    Layout.fillWidth: true
                    text: root.w.pageTitle || ""
                    color: Theme.colors.ink
                    font.family: Theme.bricolage
                    font.pointSize: 18 * Theme.pt
                    font.weight: Font.Bold
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.colors.lineColor }
        }

        Flickable {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: reviewing ? height : importView.implicitHeight + 48
            interactive: !reviewing
            readonly property bool reviewing: root.page && root.page.draft.phase === MenuDraft.Review
            ScrollBar.vertical: ScrollBar {}
            MenuImport {
                id: importView
                objectName: "menu-import"
                x: Math.max(24, (body.width - width) / 2)
                y: 24
                width: Math.min(1100, body.width - 48)
                height: body.reviewing ? body.height - 48 : implicitHeight
                draft: root.page ? root.page.draft : null
                reading: root.page ? root.page.reading : null
                model: root.page ? root.page.model : null
                currency: root.page ? root.page.currency : "£"
                showLarge: root.page ? root.page.showLarge : true
                showAllergens: root.page ? root.page.showAllergens : true
                showPhoto: root.page ? root.page.showPhoto : true
            }
        }

        // The bar that saves, while reviewing.
        Rectangle {
            objectName: "menu-save-bar"
            visible: body.reviewing
            Layout.fillWidth: true
            implicitHeight: barRow.implicitHeight + 24
            color: Theme.colors.surface
            Rectangle { anchors.top: parent.top; width: parent.width; height: 1; color: Theme.colors.lineColor }
            RowLayout {
                id: barRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Text {
                    objectName: "menu-save-summary"
                    Layout.fillWidth: true
                    text: root.page ? root.page.draft.summary : ""
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                }
                Btn {
                    objectName: "menu-save"
                    label: root.page ? root.page.saveLabel : ""
                    kind: "primary"
                    iconName: "check"
                    big: true
                    press: root.page && root.page.canSave ? function() { root.page.approveAndSave() } : null
                }
            }
        }
    }

    // Replace or add, when the menu has dishes (or could not be looked at).
    Popup {
        id: question
        objectName: "menu-question"
        parent: T.Overlay.overlay
        visible: root.page ? root.page.asking : false
        modal: true
        closePolicy: Popup.CloseOnEscape
        anchors.centerIn: parent
        width: Math.min(460, parent ? parent.width - 32 : 460)
        padding: 20
        onClosed: if (root.page && root.page.asking) root.page.answer(MenuImportPageModel.Cancel)
        background: Rectangle { color: Theme.colors.surface; radius: 12; border.color: Theme.colors.lineColor }
        contentItem: ColumnLayout {
            spacing: 14
            Text {
                objectName: "menu-question-title"
                Layout.fillWidth: true
                text: root.page ? root.page.questionTitle : ""
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 17 * Theme.pt
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "menu-question-text"
                Layout.fillWidth: true
                text: root.page ? root.page.questionText : ""
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                wrapMode: Text.Wrap
            }
            Flow {
                Layout.fillWidth: true
                layoutDirection: Qt.RightToLeft
                spacing: 8
                Btn { objectName: "menu-add"; label: root.w.addToMenu || ""; kind: "primary"; press: function() { root.page.answer(MenuImportPageModel.Add) } }
                Btn { objectName: "menu-replace"; label: root.w.replaceMenu || ""; kind: "danger"; press: function() { root.page.answer(MenuImportPageModel.Replace) } }
                Btn { objectName: "menu-question-cancel"; label: root.w.cancel || ""; kind: "ghost"; press: function() { root.page.answer(MenuImportPageModel.Cancel) } }
            }
        }
    }
}
