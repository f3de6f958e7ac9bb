import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Dishes

// Chooses dishes, or whole categories, from the menu: the choice as removable chips, a search field and
// the dishes grouped by category. It keeps no selection: every change goes out through `changed`, and the
// owner sets `selected` again.
ColumnLayout {
    id: root
    // DishChoice maps in menu order, and the owner's DishPickerLabels map.
    property var dishes: []
    property var labels: ({})
    property var selected: []
    property bool multiple: true
    property bool categories: false
    property string title: ""
    property string currency: "£"
    property string keyPrefix: "dish"
    property string wording: "en"
    // Receives every new selection (a list of texts).
    property var change: null
    readonly property DishPickerState model: DishPickerState {
        id: picker
        dishes: root.dishes
        labels: root.labels
        selected: root.selected
        multiple: root.multiple
        categories: root.categories
        title: root.title
        currency: root.currency
        keyPrefix: root.keyPrefix
        wording: root.wording
        search: searchField.text
        onPicked: selection => {
            if (typeof root.change === "function")
                root.change(selection)
        }
    }
    readonly property var view: picker.view
    spacing: 8
    Layout.fillWidth: true

    Text {
        Layout.fillWidth: true
        text: root.view.title || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }

    Flow {
        Layout.fillWidth: true
        spacing: 6
        visible: (root.view.chips || []).length > 0
        Repeater {
            model: root.view.chips || []
            delegate: Rectangle {
                id: chip
                required property var modelData
                objectName: root.keyPrefix + "-chip-" + modelData.value
                height: 30
                width: chipRow.implicitWidth + 16
                radius: 15
                color: Theme.colors.pageBg
                border.width: 1
                border.color: Theme.colors.lineColor
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.name
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                    ToolButton {
                        objectName: root.keyPrefix + "-chip-remove-" + chip.modelData.value
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 22
                        padding: 0
                        ToolTip.visible: hovered
                        ToolTip.text: chip.modelData.tooltip
                        Accessible.name: chip.modelData.tooltip
                        contentItem: Icon { name: "close"; size: 14; color: Theme.colors.inkMuted }
                        background: Item {}
                        onClicked: picker.choose(chip.modelData.value, false)
                    }
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: root.view.searchLabel || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }
    TextInputField {
        id: searchField
        objectName: root.keyPrefix + "-search"
        Layout.fillWidth: true
        placeholderText: root.view.searchHint || ""
        Accessible.name: root.view.searchLabel || ""
        // Room for the search icon on the side the text starts from.
        readonly property bool mirrored: root.LayoutMirroring.enabled
        leftPadding: searchField.mirrored ? 12 : 36
        rightPadding: searchField.mirrored ? 36 : 12
        Icon {
            name: "search"
            size: 16
            color: Theme.colors.inkMuted
            x: searchField.mirrored ? searchField.width - width - 12 : 12
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Text {
        objectName: root.keyPrefix + "-message"
        Layout.fillWidth: true
        visible: (root.view.message || "") !== ""
        text: root.view.message || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
    }

    ScrollView {
        id: scroller
        objectName: root.keyPrefix + "-list"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(300, groups.implicitHeight)
        visible: (root.view.groups || []).length > 0
        clip: true
        contentWidth: availableWidth
        ColumnLayout {
            id: groups
            width: scroller.availableWidth
            spacing: 4
            Repeater {
                model: root.view.groups || []
                delegate: ColumnLayout {
                    id: group
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 2
                    CheckBox {
                        id: categoryBox
                        objectName: group.modelData.key
                        visible: group.modelData.checkable
                        Layout.fillWidth: true
                        text: group.modelData.heading
                        checked: group.modelData.checked
                        font.family: Theme.plex
                        font.weight: Font.DemiBold
                        onToggled: picker.choose(group.modelData.name, checked)
                        // The theme's ink, so the heading reads in the dark look too.
                        contentItem: Text {
                            leftPadding: !categoryBox.mirrored ? categoryBox.indicator.width + categoryBox.spacing : 0
                            rightPadding: categoryBox.mirrored ? categoryBox.indicator.width + categoryBox.spacing : 0
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignLeft
                            text: categoryBox.text
                            textFormat: Text.PlainText
                            font: categoryBox.font
                            color: Theme.colors.ink
                            elide: Text.ElideRight
                        }
                    }
                    Text {
                        visible: !group.modelData.checkable
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        text: group.modelData.heading
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 12 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: group.modelData.rows
                        delegate: ItemDelegate {
                            id: row
                            required property var modelData
                            objectName: modelData.key
                            Layout.fillWidth: true
                            padding: 4
                            enabled: true
                            onClicked: if (row.modelData.checkable) picker.choose(row.modelData.id, !row.modelData.checked)
                            background: Item {}
                            contentItem: RowLayout {
                                spacing: 10
                                Rectangle {
                                    Layout.preferredWidth: 48
                                    Layout.preferredHeight: 48
                                    radius: 6
                                    clip: true
                                    color: Theme.colors.lineColor
                                    Image {
                                        id: photo
                                        anchors.fill: parent
                                        source: row.modelData.photo
                                        fillMode: Image.PreserveAspectCrop
                                        asynchronous: true
                                        visible: status === Image.Ready
                                    }
                                    Icon {
                                        anchors.centerIn: parent
                                        visible: photo.status !== Image.Ready
                                        name: "restaurant"
                                        size: 22
                                        color: Theme.colors.inkMuted
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: row.modelData.name
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.pointSize: 13 * Theme.pt
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        objectName: row.modelData.key + "-price"
                                        visible: row.modelData.price !== ""
                                        text: row.modelData.price
                                        textFormat: Text.PlainText
                                        LayoutMirroring.enabled: root.view.priceDirection === "ltr" ? false
                                            : root.view.priceDirection === "rtl" ? true : root.LayoutMirroring.enabled
                                        horizontalAlignment: Text.AlignLeft
                                        color: Theme.colors.inkMuted
                                        font.family: Theme.plex
                                        font.pointSize: 12 * Theme.pt
                                    }
                                }
                                CheckBox {
                                    objectName: row.modelData.key + "-check"
                                    visible: row.modelData.checkable
                                    checked: row.modelData.checked
                                    onToggled: picker.choose(row.modelData.id, checked)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
