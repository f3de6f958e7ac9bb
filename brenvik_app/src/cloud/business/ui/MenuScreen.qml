import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.BusinessPages
import Brenvik.Menu

// The owner's menu: dishes by category with their tags and what they lack, the dishes waiting for
// confirmation, the gaps banner and the category allergy switches. The dish editor opens as a hub page;
// the menu loads again whenever it closes.
Item {
    id: root
    objectName: "menu-screen"
    // The hub's page host: openHubPage(title, body, properties, maxWidth, closed).
    property var pages: null
    property var model: null
    // The CloudSession of the signed-in person, for the menu-today page "Sold out?" opens.
    property QtObject session: null
    property string wording: "en"
    // The business's address, the base of "/files/" pictures.
    property string address: ""
    readonly property alias screenState: screen
    readonly property var view: screen.view
    implicitWidth: 640
    // No height of its own: a page host gives it the height in sight, so its list scrolls and the floating
    // button stays at the bottom of the window.
    implicitHeight: 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    MenuScreenState {
        id: screen
        engine: root.model
        wording: root.wording
        address: root.address
    }
    // Without an engine the load fails at once and shows why.
    Component.onCompleted: if (!root.model) screen.load()

    // A fixed text in the current wording; reading `view` makes bindings follow a change of wording.
    function w(english) {
        return root.view ? screen.word(english) : ""
    }

    // Opens the editor on a dish (or a new one); `done(saved)` follows its close, else a saved dish reloads.
    function openEditor(dishId, step, done) {
        if (!root.pages || !root.view.loaded)
            return null
        return editorOpener.open(root.pages, {
            "model": root.model,
            "wording": root.wording,
            "address": root.address,
            "menuJson": screen.menuJson(),
            "dishJson": dishId === undefined || dishId === null ? "" : screen.dishJson(dishId),
            "stepPosition": step ? step[0] : 0,
            "stepCount": step ? step[1] : 0
        }, saved => {
            if (done)
                done(saved)
            else if (saved)
                screen.load()
        })
    }
    DishEditorOpener {
        id: editorOpener
        screen: root
    }
    // The waiting dishes one after the other, until one is closed without saving; then one reload.
    function confirmMenu() {
        const waiting = screen.waitingDishes()
        const walk = i => {
            if (i >= waiting.length) {
                screen.load()
                return
            }
            root.openEditor(waiting[i], [i + 1, waiting.length], saved => {
                if (saved)
                    walk(i + 1)
                else
                    screen.load()
            })
        }
        walk(0)
    }

    // The dishes that still lack facts; the menu loads again when that page closes.
    function openFixList() {
        if (!root.pages)
            return
        // The list opens the editor on the same page host.
        root.pages.openHubPage(root.w("Needs fixing"), fixComponent, {
            "pages": root.pages,
            "model": root.model,
            "wording": root.wording,
            "address": root.address
        }, 760, function () { screen.load() })
    }

    // The saved menu import page for the engine's menu app; the menu loads again when it closes.
    Connections {
        target: screen
        function onImportAsked(app, hash) {
            if (!root.pages)
                return
            let page = null
            page = root.pages.openHubPage("", importComponent, {
                "model": root.model,
                "wording": root.wording,
                "appId": app,
                "readHash": hash,
                "closePage": () => { if (page && page.hubPage) page.hubPage.close() }
            }, 760, function () { screen.load() })
        }
    }
    // The business's AI pictures; nothing on the menu changes, so no reload follows.
    function openGallery() {
        if (root.pages)
            root.pages.openHubPage(root.w("AI picture gallery"), galleryComponent, {
                "model": root.model,
                "wording": root.wording
            }, 760, null)
    }
    // Menu today, for no staff section; the menu is not read again afterwards.
    function openAvailability() {
        if (root.pages)
            root.pages.openHubPage("", availabilityComponent, {
                "session": root.session,
                "engine": root.model,
                "wording": root.wording
            }, 760, null, true)
    }
    Component {
        id: availabilityComponent
        MenuAvailabilityPage {
            property var hubPage: null
        }
    }
    Component {
        id: galleryComponent
        PictureGallery {
            property var hubPage: null
        }
    }
    Component {
        id: importComponent
        SavedMenuImportPage {
            property var hubPage: null
        }
    }
    Component {
        id: fixComponent
        NeedsFixingScreen {}
    }

    // One list for the whole screen, so that only the rows in sight are made: the top of the screen is its
    // header, the menu's rows its delegates.
    ListView {
        id: list
        objectName: "menu-list"
        width: Math.min(root.width, 760)
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter
        model: screen.rows
        clip: true
        // Room below the last row, so the floating button never covers it.
        footer: Item { width: list.width; height: 80 }
        boundsBehavior: Flickable.DragOverBounds
        // Pulling the list down past its top loads the menu again.
        onDragEnded: if (list.verticalOvershoot < -64) screen.load()
        header: ColumnLayout {
            id: column
            width: list.width
            spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "menu-title"
                        Layout.fillWidth: true
                        text: root.view.title || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 20 * Theme.pt
                        font.weight: Font.Bold
                    }
                    Btn {
                        objectName: "menu-gallery"
                        kind: "ghost"
                        small: true
                        iconName: "image_outline"
                        ToolTip.visible: hovered
                        ToolTip.text: root.w("AI picture gallery")
                        press: () => root.openGallery()
                    }
                    Btn {
                        objectName: "menu-availability"
                        kind: "ghost"
                        small: true
                        iconName: "timer"
                        label: root.w("Sold out?")
                        press: () => root.openAvailability()
                    }
                }
                Btn {
                    objectName: "menu-from-photos"
                    Layout.fillWidth: true
                    kind: "normal"
                    iconName: "photo_camera"
                    label: root.w("Add dishes from photos of your menu")
                    press: () => screen.fromPhotos("")
                }
                RowLayout {
                    visible: (root.view.photoError || "") !== ""
                    Layout.fillWidth: true
                    Text {
                        objectName: "menu-photo-error"
                        Layout.fillWidth: true
                        text: root.view.photoError || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.colors.redInk
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                    Btn {
                        objectName: "menu-photo-retry"
                        kind: "ghost"
                        small: true
                        label: root.w("Retry")
                        press: () => screen.load()
                    }
                }
                MenuPhotoList {
                    Layout.fillWidth: true
                    list: screen.photoList
                    wording: root.wording
                }
                PhotoJobsBar {
                    Layout.fillWidth: true
                    model: root.model
                    wording: root.wording
                }
                Tile {
                    objectName: "confirm-imported-menu"
                    visible: (root.view.waiting || 0) > 0
                    Layout.fillWidth: true
                    title: root.view.waitingTitle || ""
                    subtitle: root.w("Check and confirm the suggested allergy and diet information for each dish.")
                    leading: Component { Icon { name: "error"; size: 20; color: Theme.colors.amberInk } }
                    trailing: Component { Icon { name: "arrow_forward"; size: 20; color: Theme.colors.inkMuted } }
                    tap: () => root.confirmMenu()
                }
                MenuGapsBanner {
                    visible: root.view.loaded === true && (root.view.gapsAny || 0) > 0
                    Layout.fillWidth: true
                    headline: root.view.gapsHeadline || ""
                    detail: root.view.gapsDetail || ""
                    fixLabel: root.w("Fix them")
                    onFix: () => root.openFixList()
                }
                Text {
                    objectName: "menu-error"
                    visible: (root.view.error || "") !== ""
                    Layout.fillWidth: true
                    text: root.view.error || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                Btn {
                    objectName: "menu-retry"
                    visible: (root.view.error || "") !== "" && root.view.loaded !== true
                    kind: "ghost"
                    small: true
                    iconName: "refresh"
                    label: root.w("Retry")
                    press: () => screen.load()
                }
                Skeleton {
                    objectName: "menu-loading"
                    visible: root.view.loading === true
                    Layout.fillWidth: true
                    Layout.preferredHeight: 288
                    layout: Skeleton.List
                }
                EmptyState {
                    objectName: "menu-empty"
                    visible: root.view.empty === true
                    Layout.fillWidth: true
                    icon: "restaurant_menu"
                    title: root.w("No dishes yet")
                    text: root.w("Add your first dish, or read your whole menu from photos (the button above).")
                }
                TextInputField {
                    objectName: "menu-search"
                    visible: root.view.showSearch === true
                    Layout.fillWidth: true
                    placeholderText: root.w("Find a dish")
                    Accessible.name: root.w("Find a dish")
                    onTextEdited: screen.search = text
                }
            Item { Layout.preferredHeight: 4 }
        }
delegate: Loader {
            required property string kind
            required property string key
            required property string title
            required property string tags
            required property string gaps
            required property string price
            required property string photo
            required property var dishId
            required property bool last
            required property bool shown
            required property bool checked
            width: ListView.view ? ListView.view.width : 0
            visible: shown
            height: shown ? implicitHeight : 0
            sourceComponent: kind === "header" ? headerRow : dishRow
            property var row: this

            Component {
                id: headerRow
                RowLayout {
                    width: row.width
                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        Layout.bottomMargin: 6
                        text: row.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: "Bricolage"
                        font.pointSize: 17 * Theme.pt
                        font.weight: Font.Bold
                        font.letterSpacing: -0.4
                    }
                    KitSwitch {
                        objectName: "allergy-check-category-" + row.key
                        checked: row.checked
                        Accessible.name: root.w("Check allergy info in this category")
                        ToolTip.text: root.w("Check allergy info in this category")
                        ToolTip.visible: hovered
                        onToggled: {
                            const wanted = checked
                            checked = Qt.binding(() => row.checked)
                            screen.setCategoryCheck(row.key, wanted)
                        }
                    }
                }
            }
            Component {
                id: dishRow
                Tile {
                    objectName: "dish-" + row.dishId
                    width: row.width
                    title: row.title
                    titleLines: 4
                    noDivider: row.last
                    below: Component {
                        ColumnLayout {
                            spacing: 2
                            Muted {
                                objectName: "dish-tags-" + row.dishId
                                Layout.fillWidth: true
                                visible: row.tags !== ""
                                size: 12
                                horizontalAlignment: Text.AlignLeft
                                text: row.tags
                            }
                            Text {
                                objectName: "dish-gaps-" + row.dishId
                                Layout.fillWidth: true
                                visible: row.gaps !== ""
                                text: row.gaps
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                color: Theme.colors.amberInk
                                font.family: Theme.plex
                                font.pointSize: 12 * Theme.pt
                            }
                        }
                    }
                    leading: Component { DishThumb { size: 48; source: row.photo } }
                    trailing: Component {
                        Text {
                            objectName: "dish-price-" + row.dishId
                            text: row.price
                            textFormat: Text.PlainText
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.Bold
                        }
                    }
                    tap: () => root.openEditor(row.dishId, null, null)
                }
            }
        }
    }

    // Floats over the list's end corner once the menu is loaded.
    Btn {
        objectName: "menu-add"
        visible: root.view.loaded === true
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        z: 1
        kind: "primary"
        iconName: "add"
        label: root.w("Add a dish")
        press: () => root.openEditor(null, null, null)
    }
}
