import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "Add your menu": the stored menu photos, the import in its three phases, and the bar that saves the ticked
// dishes, asking first whether to add them to the dishes already on the menu or to replace those.
Item {
    id: root
    property var model: null
    property int appId: 0
    property string readHash: ""
    property string wording: "en"
    // Closes the page; the host sets it.
    property var closePage: null
    readonly property alias pageState: page
    // Dishes as lines of columns under a header on a wide screen, as cards otherwise.
    readonly property bool wide: root.width >= 1200
    // One column share of the wide lines: the body less the tick box (and photo) at the start, the menu at
    // the end and the gaps between the columns.
    readonly property real columnUnit: {
        const shares = 12 + (page.showLargePrice ? 2 : 0) + (page.showAllergens ? 3 : 0)
        const gaps = 4 + (page.showLargePrice ? 1 : 0) + (page.showAllergens ? 1 : 0)
        return Math.max(0, (body.width - (page.showPhotos ? 116 : 44) - 44 - gaps * 8) / shares)
    }
    LayoutMirroring.enabled: root.wording.indexOf("fa") === 0
    LayoutMirroring.childrenInherit: true

    SavedMenuImportPageState {
        id: page
        model: root.model
        appId: root.appId
        readHash: root.readHash
        wording: root.wording
        onFinished: if (typeof root.closePage === "function") root.closePage()
    }
    Component.onCompleted: page.start()
    Component.onDestruction: page.close()

    Rectangle { anchors.fill: parent; color: Theme.colors.pageBg }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Text {
            objectName: "menu-import-title"
            Layout.fillWidth: true
            Layout.margins: 16
            text: page.texts["Add your menu"]
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 20 * Theme.pt
            font.weight: Font.DemiBold
        }
        Flickable {
            id: scroller
            objectName: "menu-scroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + 32
            ColumnLayout {
                id: body
                x: Math.max(16, (scroller.width - width) / 2)
                width: Math.min(1100, scroller.width - 32)
                y: 8
                spacing: 12

                Spinner { visible: page.loading; size: 24; Layout.alignment: Qt.AlignHCenter }
                ColumnLayout {
                    visible: !page.loading && page.error !== ""
                    Layout.fillWidth: true
                    Text {
                        objectName: "menu-load-error"
                        Layout.fillWidth: true
                        text: page.error
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                    }
                    Btn { objectName: "menu-load-retry"; label: page.texts["Retry"]; press: function() { page.retry() } }
                }
                ColumnLayout {
                    objectName: "menu-import"
                    visible: !page.loading && page.error === ""
                    Layout.fillWidth: true
                    spacing: 12

                    ColumnLayout {
                        visible: page.photoError !== ""
                        Layout.fillWidth: true
                        Text {
                            objectName: "menu-photo-error"
                            Layout.fillWidth: true
                            text: page.photoError
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: "#E5484D"
                            font.family: Theme.plex
                        }
                        Btn {
                            objectName: "menu-photo-retry"
                            small: true
                            label: page.texts["Retry saving photos"]
                            press: function() { page.retryPhotos() }
                        }
                    }
                    MenuPhotoList { Layout.fillWidth: true; list: page.photoList; wording: root.wording }

                    Repeater {
                        model: page.errors
                        Rectangle {
                            required property string modelData
                            objectName: "menu-error"
                            Layout.fillWidth: true
                            implicitHeight: errorText.implicitHeight + 16
                            radius: 8
                            color: Qt.rgba(0.9, 0.28, 0.3, 0.12)
                            Text {
                                id: errorText
                                anchors.fill: parent
                                anchors.margins: 8
                                text: parent.modelData
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: "#E5484D"
                                font.family: Theme.plex
                            }
                        }
                    }

                    // Adding pages or text.
                    ColumnLayout {
                        objectName: "menu-choose"
                        visible: page.phase === "choose"
                        Layout.fillWidth: true
                        spacing: 10
                        ColumnLayout {
                            visible: page.dishes.length > 0
                            Layout.fillWidth: true
                            Muted { Layout.fillWidth: true; text: page.texts["soFar"] || ""; horizontalAlignment: Text.AlignLeft }
                            Btn {
                                objectName: "menu-back-to-dishes"
                                small: true
                                iconName: "arrow_back"
                                label: page.texts["Back to my dishes"]
                                press: function() { page.showDishes() }
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Btn {
                                objectName: "menu-photos"
                                kind: "primary"
                                iconName: "photo_camera"
                                label: page.texts["Take or choose photos"]
                                press: function() { page.choosePhotos(root) }
                            }
                            Btn {
                                objectName: "menu-pdf"
                                iconName: "description"
                                label: page.texts["A PDF menu"]
                                press: function() { page.choosePdf(root) }
                            }
                        }
                        Muted {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: page.texts["Up to 12 pages: one photo per page, straight on, with the whole page visible."]
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: page.pageCount
                                Rectangle {
                                    required property int index
                                    objectName: "menu-page-" + index
                                    width: 70; height: 90; radius: 6
                                    color: Theme.colors.surface
                                    border.color: Theme.colors.lineColor
                                    Image {
                                        id: thumb
                                        anchors.fill: parent
                                        source: page.pagePictures[parent.index] || ""
                                        sourceSize: Qt.size(140, 180)
                                        fillMode: Image.PreserveAspectCrop
                                        asynchronous: true
                                        clip: true
                                    }
                                    Icon { anchors.centerIn: parent; visible: thumb.status !== Image.Ready; name: "description"; size: 36; color: Theme.colors.inkMuted }
                                    Rectangle {
                                        anchors.left: parent.left; anchors.bottom: parent.bottom; anchors.margins: 4
                                        width: pageNumber.implicitWidth + 8; height: pageNumber.implicitHeight + 2
                                        radius: 4
                                        color: Qt.rgba(0, 0, 0, 0.65)
                                        Text {
                                            id: pageNumber
                                            anchors.centerIn: parent
                                            text: page.pageNumbers[parent.parent.index] || ""
                                            color: "white"
                                            font.family: Theme.plex
                                        }
                                    }
                                    AbstractButton {
                                        objectName: "menu-page-remove-" + parent.index
                                        anchors.right: parent.right; anchors.top: parent.top
                                        width: 22; height: 22
                                        ToolTip.visible: hovered
                                        ToolTip.text: page.texts["Remove this page"]
                                        onClicked: page.removePage(parent.index)
                                        contentItem: Icon { name: "close"; size: 14; color: Theme.colors.inkMuted }
                                    }
                                }
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: page.texts["Or paste your menu here"]
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                        }
                        TextArea {
                            objectName: "menu-text"
                            Layout.fillWidth: true
                            Layout.minimumHeight: 96
                            wrapMode: TextEdit.Wrap
                            placeholderText: page.texts["e.g.\nSTARTERS\nGarlic bread – £4.50\nPIZZAS\nMargherita – £9.00"]
                            text: page.text
                            onTextChanged: if (text !== page.text) page.text = text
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
                            label: page.texts["Read my menu"]
                            enabled: page.hasInput
                            press: function() { root.forceActiveFocus(); page.read() }
                        }
                        Muted {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: page.texts["Each dish, description and price is copied for you to check. Only dishes you approve are added to your menu."]
                        }
                    }

                    // Reading.
                    ColumnLayout {
                        visible: page.phase === "reading"
                        Layout.fillWidth: true
                        spacing: 10
                        Text {
                            objectName: "menu-progress"
                            Layout.fillWidth: true
                            text: page.status
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 17 * Theme.pt
                        }
                        // Two bars, each always of one kind: the Basic style's bar that turns between the
                        // kinds drops the nodes of the kind it leaves without freeing them.
                        ProgressBar {
                            Layout.fillWidth: true
                            implicitHeight: 6
                            visible: page.progress === 0
                            indeterminate: true
                        }
                        ProgressBar {
                            Layout.fillWidth: true
                            implicitHeight: 6
                            visible: page.progress !== 0
                            value: page.progress
                        }
                        Muted {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: page.texts["Each page takes about half a minute. You can stop and return later."]
                        }
                        Btn {
                            objectName: "menu-cancel"
                            iconName: "close"
                            label: page.texts["Stop reading"]
                            press: function() { page.cancelReading() }
                        }
                    }

                    // The dishes found.
                    ColumnLayout {
                        visible: page.phase === "review"
                        Layout.fillWidth: true
                        spacing: 8
                        Rectangle {
                            objectName: "menu-notice"
                            Layout.fillWidth: true
                            implicitHeight: noticeRow.implicitHeight + 20
                            radius: 8
                            color: page.approved ? Theme.colors.greenSoft : Theme.colors.amberSoft
                            RowLayout {
                                id: noticeRow
                                anchors.fill: parent
                                anchors.margins: 10
                                spacing: 10
                                Icon {
                                    objectName: "menu-notice-icon"
                                    name: page.approved ? "check_circle" : "receipt_long"
                                    color: page.approved ? Theme.colors.greenInk : Theme.colors.amberInk
                                }
                                Text {
                                    id: notice
                                    objectName: "menu-summary"
                                    Layout.fillWidth: true
                                    text: page.texts["notice"] || ""
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                }
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Btn {
                                objectName: "menu-read-more"
                                small: true
                                iconName: "add_photo"
                                label: page.texts["Read more pages"]
                                press: function() { page.readMorePages() }
                            }
                            Btn {
                                objectName: "menu-add-category"
                                small: true
                                iconName: "create_new_folder"
                                label: page.texts["Add a category"]
                                press: function() { newCategory.text = ""; categoryAsk.visible = true; newCategory.forceActiveFocus() }
                            }
                            Btn {
                                objectName: "menu-priceless"
                                small: true
                                visible: page.pricelessCount > 0
                                kind: page.onlyPriceless ? "primary" : "normal"
                                label: page.texts["withoutPrice"] || ""
                                press: function() { page.onlyPriceless = !page.onlyPriceless }
                            }
                        }
                        SavedMenuColumns {
                            visible: root.wide
                            Layout.fillWidth: true
                            page: root.pageState
                            unit: root.columnUnit
                        }
                        Repeater {
                            model: page.review
                            SavedMenuReviewRow {
                                page: root.pageState
                                wide: root.wide
                                unit: root.columnUnit
                            }
                        }
                        Text {
                            objectName: "menu-blocked"
                            Layout.fillWidth: true
                            visible: page.problem !== ""
                            text: page.problem
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: "#E5484D"
                            font.family: Theme.plex
                            font.pointSize: 13 * Theme.pt
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.lineColor; visible: bar.visible }
        RowLayout {
            id: bar
            visible: page.phase === "review" && !page.loading && page.error === ""
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: page.summary
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
            }
            Btn {
                objectName: "menu-save"
                kind: "primary"
                iconName: "check"
                label: page.saveLabel
                enabled: page.canSave
                press: function() { page.save() }
            }
        }
    }

    // A new category.
    Rectangle {
        id: categoryAsk
        objectName: "menu-category-ask"
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0, 0, 0, 0.4)
        MouseArea { anchors.fill: parent; onClicked: categoryAsk.visible = false }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(400, root.width - 32)
            height: categoryColumn.implicitHeight + 32
            radius: 12
            color: Theme.colors.surface
            MouseArea { anchors.fill: parent }
            ColumnLayout {
                id: categoryColumn
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    text: page.texts["A new category"]
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 17 * Theme.pt
                    font.weight: Font.DemiBold
                }
                TextInputField {
                    id: newCategory
                    objectName: "menu-new-category"
                    Layout.fillWidth: true
                    placeholderText: page.texts["e.g. Desserts"]
                    inputMethodHints: Qt.ImhPreferUppercase
                    onAccepted: { categoryAsk.visible = false; page.addCategory(text) }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Btn { objectName: "menu-category-cancel"; label: page.texts["Cancel"]; press: function() { categoryAsk.visible = false } }
                    Btn { objectName: "menu-category-add"; kind: "primary"; label: page.texts["Add"]; press: function() { categoryAsk.visible = false; page.addCategory(newCategory.text) } }
                }
            }
        }
    }

    // The add-or-replace question.
    Rectangle {
        objectName: "menu-ask"
        anchors.fill: parent
        visible: page.asking
        color: Qt.rgba(0, 0, 0, 0.4)
        MouseArea { anchors.fill: parent; onClicked: page.answer("") }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(440, root.width - 32)
            height: askColumn.implicitHeight + 32
            radius: 12
            color: Theme.colors.surface
            MouseArea { anchors.fill: parent }
            ColumnLayout {
                id: askColumn
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    text: page.texts["Your menu has dishes already"]
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 17 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "menu-ask-text"
                    Layout.fillWidth: true
                    text: page.askText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Btn { objectName: "menu-ask-cancel"; label: page.texts["Cancel"]; press: function() { page.answer("") } }
                    Btn { objectName: "menu-replace"; kind: "danger"; label: page.texts["Replace the menu"]; press: function() { page.answer("replace") } }
                    Btn { objectName: "menu-add"; kind: "primary"; label: page.texts["Add to the menu"]; press: function() { page.answer("add") } }
                }
            }
        }
    }
}
