import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Builder

// One app's detail: header and actions, pending changes, the change box, busy state, links and PIN, Duz,
// data tables, pages, website style and the closing row. `back` and `modify` are the page's callbacks.
Item {
    id: root
    property var model: null
    property int appId: -1
    property bool canDelete: true
    property var back: null
    property var modify: null
    readonly property alias detail: detail
    readonly property var w: detail.words
    objectName: "app-detail"

    AppDetailModel {
        id: detail
        model: root.model
        appId: root.appId
        canDelete: root.canDelete
        onBackAsked: if (typeof root.back === "function") root.back()
    }

    Text {
        objectName: "app-deleted"
        visible: detail.deleted
        anchors.centerIn: parent
        text: root.w.appDeleted
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        visible: detail.loaded && !detail.deleted
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            width: scroll.availableWidth - 48
            x: 24
            spacing: 16
            Item {
                Layout.preferredHeight: 8
            }
            // Header.
            GridLayout {
                id: head
                Layout.fillWidth: true
                columns: width >= 1100 ? 2 : 1
                columnSpacing: 16
                rowSpacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Btn {
                        objectName: "detail-back"
                        iconName: "arrow_back"
                        kind: "ghost"
                        small: true
                        Accessible.name: root.w.allApps
                        ToolTip.visible: hovered
                        ToolTip.text: root.w.allApps
                        press: () => { if (typeof root.back === "function") root.back() }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        RowLayout {
                            spacing: 10
                            Text {
                                objectName: "detail-name"
                                text: detail.name
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font: Theme.titleFont(24)
                                elide: Text.ElideRight
                            }
                            RunPill {
                                look: detail.pill
                            }
                        }
                        Muted {
                            Layout.fillWidth: true
                            visible: detail.summary !== ""
                            text: detail.summary
                            textFormat: Text.PlainText
                        }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Btn {
                        objectName: "modify-with-ai"
                        label: root.w.modifyWithAi
                        kind: "amber"
                        iconName: "auto_fix_high"
                        small: true
                        press: () => { if (typeof root.modify === "function") root.modify() }
                    }
                    Btn {
                        objectName: "your-details"
                        label: root.w.yourDetails
                        kind: "ghost"
                        iconName: "storefront"
                        small: true
                        press: () => detail.yourDetails(root)
                    }
                    Btn {
                        objectName: "add-menu"
                        visible: detail.hasMenuTable
                        label: root.w.addYourMenu
                        kind: "primary"
                        iconName: "menu_book"
                        small: true
                        press: detail.busy ? null : () => detail.addMenu(root)
                    }
                    Btn {
                        objectName: "detail-website"
                        visible: !detail.stopped
                        label: root.w.website
                        kind: "ghost"
                        iconName: "open_in_new"
                        small: true
                        press: () => detail.openWebsite()
                    }
                    Btn {
                        objectName: "open-manager"
                        visible: !detail.stopped
                        label: root.w.openManagerPage
                        kind: "primary"
                        iconName: "admin_panel_settings"
                        small: true
                        press: () => detail.openManager()
                    }
                    Btn {
                        objectName: "edit-texts"
                        visible: !detail.stopped
                        label: root.w.editTextsPhotos
                        kind: "ghost"
                        iconName: "edit"
                        small: true
                        press: () => detail.openEditTexts()
                    }
                    RunControls {
                        controls: detail.controls
                        act: action => detail.runAction(action)
                    }
                    Btn {
                        objectName: "detail-delete-icon"
                        visible: detail.canDelete
                        iconName: "delete"
                        kind: "ghost"
                        small: true
                        Accessible.name: root.w.deleteThisApp
                        ToolTip.visible: hovered
                        ToolTip.text: root.w.deleteThisApp
                        press: () => detail.deleteApp(root)
                    }
                }
            }
            // Changes not yet live.
            Panel {
                objectName: "draft-panel"
                Layout.fillWidth: true
                visible: detail.draftPending
                borderColor: Theme.amber
                contentItem: RowLayout {
                    spacing: 10
                    Icon {
                        name: "edit_note"
                        color: Theme.colors.amberInk
                    }
                    Text {
                        Layout.fillWidth: true
                        text: root.w.changesNotLive
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        wrapMode: Text.Wrap
                    }
                    Btn {
                        objectName: "draft-continue"
                        label: root.w.continueLabel
                        kind: "primary"
                        small: true
                        press: () => { if (typeof root.modify === "function") root.modify() }
                    }
                }
            }
            Loader {
                objectName: "change-box"
                Layout.fillWidth: true
                source: "ChangeBox.qml"
                onLoaded: {
                    item.model = Qt.binding(() => root.model)
                    item.appId = Qt.binding(() => root.appId)
                    item.busy = Qt.binding(() => detail.busy)
                }
            }
            Panel {
                objectName: "busy-panel"
                Layout.fillWidth: true
                visible: detail.busy
                borderColor: Theme.amber
                contentItem: RowLayout {
                    spacing: 10
                    Spinner {
                        size: 16
                    }
                    Text {
                        objectName: "busy-text"
                        text: detail.busyText
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: detail.modelLabel
                        textFormat: Text.PlainText
                    }
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: width >= 640 ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                Panel {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    contentItem: ColumnLayout {
                        spacing: 8
                        Eyebrow {
                            text: root.w.openIt
                        }
                        Repeater {
                            model: detail.links
                            RowLayout {
                                required property var modelData
                                required property int index
                                objectName: "link-" + index
                                Layout.fillWidth: true
                                spacing: 8
                                Muted {
                                    Layout.preferredWidth: 160
                                    size: 13
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    wrapMode: Text.NoWrap
                                }
                                Mono {
                                    Layout.fillWidth: true
                                    size: 12.5
                                    text: modelData.address
                                }
                                Btn {
                                    objectName: "copy-" + index
                                    iconName: "content_copy"
                                    kind: "ghost"
                                    small: true
                                    Accessible.name: root.w.copy
                                    ToolTip.visible: hovered
                                    ToolTip.text: root.w.copy
                                    press: () => detail.copy(modelData.address)
                                }
                                Btn {
                                    objectName: "open-link-" + index
                                    iconName: "open_in_new"
                                    kind: "ghost"
                                    small: true
                                    Accessible.name: root.w.open
                                    ToolTip.visible: hovered
                                    ToolTip.text: root.w.open
                                    press: detail.stopped ? null : () => detail.openLink(modelData.address)
                                }
                            }
                        }
                        RowLayout {
                            spacing: 8
                            Muted {
                                size: 13
                                text: root.w.managerPin
                                wrapMode: Text.NoWrap
                            }
                            Mono {
                                objectName: "pin-text"
                                size: 13
                                text: detail.pinText
                            }
                            Btn {
                                objectName: "pin-eye"
                                iconName: detail.pinShown ? "eye_off" : "eye"
                                kind: "ghost"
                                small: true
                                Accessible.name: detail.pinShown ? root.w.hidePin : root.w.showPin
                                press: () => detail.togglePin()
                            }
                            Btn {
                                objectName: "new-pin"
                                label: root.w.newPin
                                kind: "ghost"
                                small: true
                                press: () => detail.newPin()
                            }
                        }
                        Muted {
                            objectName: "run-to-open"
                            visible: detail.stopped
                            size: 12
                            text: root.w.runToOpen
                        }
                    }
                }
                Panel {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    contentItem: ColumnLayout {
                        spacing: 8
                        Eyebrow {
                            text: root.w.duzHead
                        }
                        SwitchRow {
                            objectName: "duz-switch"
                            Layout.fillWidth: true
                            label: root.w.duzCanUse
                            value: detail.duzOn
                            change: on => detail.setDuz(on)
                        }
                        Repeater {
                            model: detail.roles
                            Rectangle {
                                required property var modelData
                                objectName: "role-" + modelData.id
                                Layout.fillWidth: true
                                implicitHeight: roleColumn.implicitHeight + 20
                                radius: 6
                                color: "transparent"
                                border.width: 1
                                border.color: Theme.colors.lineColor
                                ColumnLayout {
                                    id: roleColumn
                                    anchors.fill: parent
                                    anchors.margins: 10
                                    spacing: 4
                                    RowLayout {
                                        spacing: 8
                                        Icon {
                                            name: modelData.icon
                                            size: 16
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: modelData.title
                                            color: Theme.colors.ink
                                            font.family: Theme.plex
                                            font.pointSize: 13.5 * Theme.pt
                                            font.weight: Font.DemiBold
                                        }
                                        Pill {
                                            objectName: "role-status-" + modelData.id
                                            label: modelData.status
                                            tone: modelData.tone
                                        }
                                    }
                                    Muted {
                                        Layout.fillWidth: true
                                        size: 12
                                        text: modelData.note
                                    }
                                    Flow {
                                        Layout.fillWidth: true
                                        spacing: 4
                                        Repeater {
                                            model: modelData.tools
                                            Pill {
                                                required property string modelData
                                                label: modelData
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Loader {
                            objectName: "staff-assistant"
                            Layout.fillWidth: true
                            active: detail.duzOn
                            source: "StaffAssistant.qml"
                            onLoaded: {
                                item.model = Qt.binding(() => root.model)
                                item.appId = Qt.binding(() => root.appId)
                            }
                        }
                    }
                }
            }
            Section {
                objectName: "data-section"
                Layout.fillWidth: true
                title: root.w.data
                Repeater {
                    model: detail.tables
                    ColumnLayout {
                        required property var modelData
                        objectName: "table-" + modelData.id
                        spacing: 12
                        RowLayout {
                        spacing: 10
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Icon {
                            name: modelData.icon
                            size: 18
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                text: modelData.title
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 14 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 4
                                Repeater {
                                    model: modelData.fields
                                    Pill {
                                        required property var modelData
                                        label: modelData.label
                                        tone: modelData.tone
                                    }
                                }
                            }
                        }
                        AccessPicker {
                            objectName: "access-" + modelData.id
                            items: detail.accessOptions
                            value: modelData.access
                            change: key => detail.setAccess(modelData.id, key)
                        }
                        Btn {
                            objectName: (modelData.isMenu ? "table-menu-" : "add-photo-") + modelData.id
                            visible: modelData.addLabel !== ""
                            label: modelData.addLabel
                            iconName: modelData.isMenu ? "menu_book" : "photo_camera"
                            small: true
                            press: detail.busy ? null
                                               : modelData.isMenu ? () => detail.addMenu(root)
                                                                  : () => detail.addFromPhoto(modelData.id, root)
                        }
                        Btn {
                            objectName: "change-table-" + modelData.id
                            label: root.w.change
                            small: true
                            press: detail.busy ? null : () => detail.changeTable(modelData.id, root)
                        }
                        Btn {
                            objectName: "remove-table-" + modelData.id
                            iconName: "delete"
                            kind: "ghost"
                            small: true
                            Accessible.name: root.w.removeTable
                            ToolTip.visible: hovered
                            ToolTip.text: root.w.removeTable
                            press: () => detail.removeTable(modelData.id, root)
                        }
                        }
                        // Between tiles; none under the last.
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.bottomMargin: 4
                            implicitHeight: 1
                            color: modelData.last ? "transparent" : Theme.colors.lineColor
                        }
                    }
                }
            }
            Section {
                objectName: "pages-section"
                Layout.fillWidth: true
                visible: detail.showPages
                title: root.w.pages
                trailing: Component {
                    Muted {
                        text: root.w.pagesNote
                    }
                }
                Repeater {
                    model: detail.pages
                    ColumnLayout {
                        required property var modelData
                        objectName: "page-" + modelData.id
                        spacing: 12
                        RowLayout {
                        spacing: 10
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Icon {
                            name: "web"
                            size: 18
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                text: modelData.title
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 14 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Muted {
                                Layout.fillWidth: true
                                text: modelData.blocks
                                textFormat: Text.PlainText
                            }
                        }
                        Btn {
                            objectName: "view-page-" + modelData.id
                            visible: !detail.stopped
                            label: root.w.view
                            kind: "ghost"
                            small: true
                            press: () => detail.viewPage(modelData.id)
                        }
                        Btn {
                            objectName: "change-page-" + modelData.id
                            label: root.w.change
                            small: true
                            press: detail.busy ? null : () => detail.changePage(modelData.id, root)
                        }
                        Btn {
                            objectName: "remove-page-" + modelData.id
                            iconName: "delete"
                            kind: "ghost"
                            small: true
                            Accessible.name: root.w.remove
                            ToolTip.visible: hovered
                            ToolTip.text: root.w.remove
                            press: () => detail.removePage(modelData.id, root)
                        }
                        }
                        // Between tiles; none under the last.
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.bottomMargin: 4
                            implicitHeight: 1
                            color: modelData.last ? "transparent" : Theme.colors.lineColor
                        }
                    }
                }
            }
            Panel {
                objectName: "style-panel"
                Layout.fillWidth: true
                visible: detail.showPages
                contentItem: ColumnLayout {
                    spacing: 10
                    RowLayout {
                        Eyebrow {
                            Layout.fillWidth: true
                            text: root.w.websiteStyle
                        }
                        Btn {
                            objectName: "style-own-colour"
                            visible: detail.accent !== ""
                            label: root.w.styleOwnColour
                            kind: "ghost"
                            small: true
                            press: () => detail.useOwnColour()
                        }
                    }
                    StylePicker {
                        Layout.fillWidth: true
                        styleIds: detail.styleIds
                        current: detail.styleId
                        accent: detail.accent
                        name: detail.name
                        pick: id => detail.setStyle(id)
                    }
                    Muted {
                        Layout.fillWidth: true
                        size: 12
                        text: root.w.styleNote
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Muted {
                    objectName: "request-text"
                    Layout.fillWidth: true
                    size: 12
                    text: detail.requestText
                    textFormat: Text.PlainText
                }
                Btn {
                    objectName: "undo-last"
                    visible: detail.canUndo
                    label: root.w.undoLast
                    iconName: "undo"
                    small: true
                    press: () => detail.undo(root)
                }
                Btn {
                    objectName: "delete-app"
                    visible: detail.canDelete
                    label: root.w.deleteApp
                    kind: "danger"
                    iconName: "delete_forever"
                    small: true
                    press: () => detail.deleteApp(root)
                }
            }
            Item {
                Layout.preferredHeight: 24
            }
        }
    }
}
