import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The menu step: the dishes the business has, the menu read from photos, a PDF or text and reviewed here,
// and the way to the menu screen to add dishes by hand. `openMenu` (given by the host) opens the menu
// screen and runs the function it is handed once the screen is closed.
ColumnLayout {
    id: root
    property var flowState: null
    property var openMenu: null
    readonly property alias bodyState: body
    readonly property var words: body.words
    readonly property var page: body.importPage
    readonly property var texts: page ? page.texts : ({})
    spacing: 0

    SetupMenuState {
        id: body
        flow: root.flowState
    }

    function showMenu() {
        if (typeof root.openMenu === "function")
            root.openMenu(() => body.menuClosed())
    }

    BusyIndicator {
        objectName: "setup-menu-loading"
        visible: body.state === "loading"
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }

    ColumnLayout {
        objectName: "setup-menu"
        visible: body.state === "ready"
        Layout.fillWidth: true
        spacing: 0

        Panel {
            objectName: "setup-menu-dishes"
            visible: body.dishes > 0
            Layout.fillWidth: true
            RowLayout {
                spacing: 10
                Icon { name: "menu_book"; color: Theme.colors.amberInk; size: 22 }
                Text {
                    objectName: "setup-menu-count"
                    Layout.fillWidth: true
                    text: root.words.dishCount || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.bold: true
                }
                Btn {
                    objectName: "setup-menu-open"
                    label: root.words.seeAndChange || ""
                    enabled: typeof root.openMenu === "function"
                    press: () => root.showMenu()
                }
            }
        }
        Muted {
            visible: body.dishes > 0
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: root.words.addMore || ""
            size: 13
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            objectName: "setup-menu-skip-note"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: root.words.skipNote || ""
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        // The import: stored photos, then adding, reading or reviewing.
        ColumnLayout {
            objectName: "setup-menu-import"
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 10
            Text {
                visible: root.page.photoError !== ""
                Layout.fillWidth: true
                text: root.page.photoError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
            }
            MenuPhotoList { Layout.fillWidth: true; list: root.page.photoList; wording: root.page.wording }

            ColumnLayout {
                objectName: "menu-choose"
                visible: root.page.phase === "choose"
                Layout.fillWidth: true
                spacing: 10
                Btn {
                    objectName: "menu-back-to-dishes"
                    visible: root.page.dishes.length > 0
                    small: true
                    iconName: "arrow_back"
                    label: root.texts["Back to my dishes"] || ""
                    press: () => root.page.showDishes()
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Btn {
                        objectName: "menu-photos"
                        kind: "primary"
                        iconName: "photo_camera"
                        label: root.texts["Take or choose photos"] || ""
                        press: () => root.page.choosePhotos(root)
                    }
                    Btn {
                        objectName: "menu-pdf"
                        iconName: "description"
                        label: root.texts["A PDF menu"] || ""
                        press: () => root.page.choosePdf(root)
                    }
                }
                Muted {
                    objectName: "menu-page-count"
                    visible: root.page.pageCount > 0
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.page.pageNumbers.join(" · ")
                }
                TextArea {
                    objectName: "menu-text"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 96
                    wrapMode: TextEdit.Wrap
                    placeholderText: root.texts["Or paste your menu here"] || ""
                    text: root.page.text
                    onTextChanged: if (text !== root.page.text) root.page.text = text
                    color: Theme.colors.ink
                    placeholderTextColor: Theme.theme.inputHint
                    font.family: Theme.plex
                    background: Rectangle {
                        color: Theme.theme.inputFill
                        radius: Theme.theme.inputRadius
                        border.width: Theme.theme.inputBorderWidth
                        border.color: Theme.theme.inputBorder
                    }
                }
                Btn {
                    objectName: "menu-read"
                    kind: "amber"
                    iconName: "sparkle"
                    label: root.texts["Read my menu"] || ""
                    enabled: root.page.hasInput
                    press: () => { root.forceActiveFocus(); root.page.read() }
                }
            }

            ColumnLayout {
                visible: root.page.phase === "reading"
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "menu-progress"
                    Layout.fillWidth: true
                    text: root.page.status
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                }
                ProgressBar {
                    Layout.fillWidth: true
                    value: root.page.progress
                    indeterminate: root.page.progress === 0
                }
                Btn {
                    objectName: "menu-cancel"
                    iconName: "close"
                    label: root.texts["Stop reading"] || ""
                    press: () => root.page.cancelReading()
                }
            }

            ColumnLayout {
                visible: root.page.phase === "review"
                Layout.fillWidth: true
                spacing: 8
                Muted {
                    objectName: "menu-summary"
                    Layout.fillWidth: true
                    text: root.texts["notice"] || ""
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Btn {
                    objectName: "menu-read-more"
                    small: true
                    iconName: "add_photo"
                    label: root.texts["Read more pages"] || ""
                    press: () => root.page.readMorePages()
                }
                Repeater {
                    model: root.page.review
                    SavedMenuReviewRow { page: root.page; wide: false }
                }
            }
        }

        Text {
            objectName: "setup-menu-error"
            visible: body.hasError
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: body.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
        }
        Item { implicitHeight: 12 }
        Btn {
            objectName: "setup-menu-by-hand"
            kind: "ghost"
            iconName: "edit"
            label: root.words.byHand || ""
            enabled: typeof root.openMenu === "function"
            press: () => root.showMenu()
        }
    }

    // Only the load message when the app could not be read.
    Text {
        objectName: "setup-menu-load-error"
        visible: body.state === "failed"
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
