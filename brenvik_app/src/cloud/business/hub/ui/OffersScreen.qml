import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Home
import Brenvik.Hub

// The business's offers with their switches, the way to a new one from a template, and the points
// programme. Editors open as hub pages; the list loads again whenever one closes.
Item {
    id: root
    // The hub's page host: openHubPage(title, body, properties, maxWidth, closed) and openSheet(...).
    property var pages: null
    // The business's engine model (an AppModel) whose link the calls use.
    property var model: null
    property string wording: "en"
    readonly property alias screenState: screen
    readonly property var view: screen.view
    implicitWidth: 640
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    OffersScreenState {
        id: screen
        engine: root.model
        wording: root.wording
    }

    function openEditor(offerJson, isNew) {
        if (!root.pages || root.view.state !== "ready")
            return
        root.pages.openHubPage(isNew ? root.view.newTitle : root.view.changeTitle, editorComponent, {
            "model": root.model,
            "offer": offerJson,
            "currency": screen.currency(),
            "wording": root.wording
        }, 0, function () { screen.load() })
    }
    function openNew() {
        if (!root.pages || root.view.state !== "ready")
            return
        root.pages.openSheet(templatesComponent, { "view": root.view }, function (result) {
            if (result === undefined || result === null)
                return
            root.openEditor(screen.newOfferJson(result), true)
        })
    }
    function openPoints() {
        if (!root.pages || root.view.state !== "ready")
            return
        root.pages.openHubPage(root.view.pointsTitle, loyaltyComponent, {
            "model": root.model,
            "loyalty": screen.loyaltyJson(),
            "currency": screen.currency(),
            "wording": root.wording
        }, 0, function () { screen.load() })
    }

    Component {
        id: editorComponent
        OfferEditor {}
    }
    Component {
        id: loyaltyComponent
        LoyaltyEditor {}
    }
    Component {
        id: templatesComponent
        ColumnLayout {
            id: sheet
            property var hubSheet: null
            property var view: ({})
            spacing: 0
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                text: sheet.view.startFrom || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.Bold
            }
            Repeater {
                model: sheet.view.templates || []
                delegate: Tile {
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    title: modelData.name
                    leading: Component { Icon { name: "sparkle"; size: 20; color: Theme.colors.inkMuted } }
                    tap: () => { if (sheet.hubSheet) sheet.hubSheet.close(modelData.index) }
                }
            }
            Tile {
                objectName: "template-blank"
                Layout.fillWidth: true
                title: sheet.view.blank || ""
                noDivider: true
                leading: Component { Icon { name: "add"; size: 20; color: Theme.colors.inkMuted } }
                tap: () => { if (sheet.hubSheet) sheet.hubSheet.close(-1) }
            }
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        // A failed load replaces the whole screen until a load succeeds.
        Text {
            objectName: "offers-error"
            visible: root.view.state === "error"
            Layout.fillWidth: true
            text: root.view.loadError || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Btn {
            objectName: "offers-retry"
            visible: root.view.state === "error"
            Layout.topMargin: 8
            kind: "ghost"
            small: true
            iconName: "refresh"
            label: root.view.retry || ""
            press: () => screen.load()
        }
        Skeleton {
            objectName: "offers-loading"
            visible: root.view.state === "loading"
            Layout.fillWidth: true
            Layout.preferredHeight: 288
            layout: Skeleton.List
        }

        ColumnLayout {
            visible: root.view.state === "ready"
            Layout.fillWidth: true
            spacing: 12
            Muted {
                Layout.fillWidth: true
                text: root.view.intro || ""
            }
            Text {
                objectName: "offers-action-error"
                visible: (root.view.actionError || "") !== ""
                Layout.fillWidth: true
                text: root.view.actionError || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Section {
                objectName: "offers-section"
                Layout.fillWidth: true
                title: root.view.sectionTitle || ""
                trailing: Component {
                    Btn {
                        objectName: "offer-new"
                        kind: "primary"
                        small: true
                        iconName: "add"
                        label: root.view.newLabel || ""
                        press: () => root.openNew()
                    }
                }
                EmptyState {
                    objectName: "offers-empty"
                    visible: (root.view.offers || []).length === 0
                    Layout.fillWidth: true
                    icon: "sparkle"
                    title: root.view.emptyTitle || ""
                    text: root.view.emptyText || ""
                }
                Repeater {
                    model: root.view.offers || []
                    delegate: Tile {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: modelData.key
                        Layout.fillWidth: true
                        title: modelData.title
                        subtitle: modelData.subtitle
                        noDivider: index === (root.view.offers || []).length - 1
                        leading: Component { LogoBox { icon: "sparkle"; highlighted: true } }
                        trailing: Component {
                            KitSwitch {
                                objectName: row.modelData.switchKey
                                checked: row.modelData.on
                                enabled: !row.modelData.busy
                                onToggled: {
                                    const wanted = checked
                                    // The switch shows the stored value until the reload brings it.
                                    checked = Qt.binding(() => row.modelData.on)
                                    screen.toggle(row.modelData.id, wanted)
                                }
                            }
                        }
                        tap: () => root.openEditor(screen.offerJson(row.modelData.id), false)
                    }
                }
            }
            Panel {
                objectName: "loyalty"
                Layout.fillWidth: true
                Layout.topMargin: 4
                RowLayout {
                    spacing: 14
                    HubBadge { iconName: "star" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: root.view.pointsLabel || ""
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "loyalty-line"
                            Layout.fillWidth: true
                            text: root.view.pointsLine || ""
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            color: Theme.colors.inkMuted
                            font.family: Theme.plex
                            font.pointSize: 12.5 * Theme.pt
                        }
                    }
                    Btn {
                        objectName: "loyalty-open"
                        small: true
                        label: root.view.pointsButton || ""
                        press: () => root.openPoints()
                    }
                }
            }
        }
    }
}
