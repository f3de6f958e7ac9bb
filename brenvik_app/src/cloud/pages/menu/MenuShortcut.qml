import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Menu

// The card of the dishes sold out now, each with its "Back on" button, and the way into "Menu today".
// Empty for a person who may not hold dishes; everything it shows comes from the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The card's staff section; empty for none.
    property string section: ""
    // The engine model; the session's when null.
    property QtObject engine: null
    // Opens the full page on the host's navigator: openPage(section, closed), calling closed() once the
    // page is gone. Without it the page opens over the window.
    property var openPage: null
    readonly property MenuShortcutState model: MenuShortcutState {
        id: card
        session: root.session
        wording: root.wording
        section: root.section
        engine: root.engine
    }
    readonly property var view: card.view
    readonly property bool shown: root.view.shown === true
    implicitHeight: root.shown ? box.implicitHeight : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    function openMenu() {
        if (typeof root.openPage === "function")
            root.openPage(root.section, () => card.reload())
        else
            fullPage.open()
    }

    Panel {
        id: box
        objectName: "menu-shortcut"
        visible: root.shown
        width: root.width
        ColumnLayout {
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                LogoBox {
                    icon: "menu_no_food"
                    highlighted: true
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "menu-shortcut-title"
                        Layout.fillWidth: true
                        text: root.view.title || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.Bold
                    }
                    Muted {
                        visible: (root.view.subtitle || "") !== ""
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: root.view.subtitle || ""
                    }
                }
                Btn {
                    objectName: "open-menu"
                    kind: "primary"
                    iconName: "menu_book"
                    label: root.view.openLabel || ""
                    press: function() { root.openMenu() }
                }
            }
            Repeater {
                model: root.shown ? (root.view.rows || []) : []
                delegate: ColumnLayout {
                    id: row
                    required property var modelData
                    objectName: "sold-out-" + row.modelData.id
                    Layout.fillWidth: true
                    spacing: 6
                    Rectangle {
                        Layout.fillWidth: true
                        height: 1
                        color: Theme.colors.lineColor
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Muted {
                                objectName: "sold-out-hold-" + row.modelData.id
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: row.modelData.holdText
                            }
                        }
                        Spinner {
                            visible: row.modelData.busy === true
                            size: 18
                        }
                        Btn {
                            objectName: "back-on-" + row.modelData.id
                            visible: row.modelData.busy !== true
                            kind: "green"
                            small: true
                            iconName: "check"
                            label: root.view.backOnLabel || ""
                            press: root.view.backOnEnabled === true
                                   ? function() { card.backOn(row.modelData.id, root) } : null
                        }
                    }
                }
            }
        }
    }

    // The full page over the window, when no host navigator opens it.
    Popup {
        id: fullPage
        objectName: "menu-page-popup"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        closePolicy: Popup.CloseOnEscape
        onClosed: card.reload()
        background: Rectangle {
            color: Theme.colors.pageBg
        }
        contentItem: Item {
            LayoutMirroring.enabled: root.wording !== "en"
            LayoutMirroring.childrenInherit: true
            Btn {
                id: closeButton
                objectName: "menu-page-close"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.margins: 8
                kind: "ghost"
                iconName: "arrow_back"
                Accessible.name: root.view.closeLabel || ""
                press: function() { fullPage.close() }
            }
            Loader {
                anchors.top: closeButton.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                active: fullPage.visible
                sourceComponent: MenuAvailabilityPage {
                    session: root.session
                    wording: root.wording
                    section: root.section
                    engine: root.engine
                }
            }
        }
    }
}
