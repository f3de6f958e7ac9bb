import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// One row of the menu review, made by a Repeater over the page's review rows: a category head, or a dish as
// one line of columns (wide) or as a card (narrow). Fields write through at each keystroke, so the row's
// texts are the model's and survive any rebuild of the rows around it.
Item {
    id: root
    required property string kind
    required property string rowKey
    required property string category
    required property string label
    required property string count
    required property string name
    required property string description
    required property string sizes
    required property string sizesLine
    required property string price
    required property string priceLarge
    required property string allergens
    required property bool keep
    required property bool missingPrice
    required property bool vegetarian
    required property bool vegan
    required property bool glutenFree
    required property bool spicy
    required property bool hasPhoto
    required property string photoSource
    required property var moves
    property SavedMenuImportPageState page: null
    property bool wide: false
    // The width of one column share in the wide layout.
    property real unit: 0
    readonly property var texts: root.page ? root.page.texts : ({})
    objectName: (root.kind === "head" ? "head-" : "dish-row-") + root.rowKey
    Layout.fillWidth: true
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        width: root.width
        height: item ? item.implicitHeight : 0
        sourceComponent: root.kind === "head" ? head : (root.wide ? line : card)
    }

    component DishField: TextInputField {
        required property var row
        property bool money: false
        property bool error: false
        font.strikeout: !row.keep
        inputMethodHints: money ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        validator: money ? moneyChars : null
        leftPadding: money ? currencySign.implicitWidth + 18 : 12
        // Latin, Persian and Arabic-Indic digits, the point, the comma and the Arabic separators.
        RegularExpressionValidator { id: moneyChars; regularExpression: /[0-9۰-۹٠-٩.,٫٬]*/ }
        Text {
            id: currencySign
            objectName: "dish-currency"
            visible: parent.money
            // Money runs left to right in every language, its sign first.
            LayoutMirroring.enabled: false
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: parent.row.page ? parent.row.page.currency : "£"
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
            font: parent.font
        }
        Rectangle {
            anchors.fill: parent
            visible: parent.error
            color: "transparent"
            radius: Theme.theme.inputRadius
            border.color: "#E5484D"
            border.width: 1.5
        }
    }
    component NameField: DishField {
        objectName: "dish-name"
        placeholderText: row.texts["Dish"] || ""
        text: row.name
        onTextEdited: row.page.setName(row.rowKey, text)
    }
    component DescriptionField: DishField {
        objectName: "dish-description"
        placeholderText: row.texts["Description"] || ""
        text: row.description
        onTextEdited: row.page.setDescription(row.rowKey, text)
    }
    component SizesLine: Muted {
        required property var row
        visible: row.sizes !== ""
        horizontalAlignment: Text.AlignLeft
        size: 11.5
        text: row.sizesLine
    }
    component PriceField: DishField {
        objectName: "dish-price"
        money: true
        LayoutMirroring.enabled: false
        error: row.missingPrice
        placeholderText: row.texts["Price"] || ""
        text: row.price
        onTextEdited: row.page.setPrice(row.rowKey, text)
    }
    component LargeField: DishField {
        objectName: "dish-price-large"
        money: true
        LayoutMirroring.enabled: false
        visible: row.page.showLargePrice
        placeholderText: row.texts["Large"] || ""
        text: row.priceLarge
        onTextEdited: row.page.setPriceLarge(row.rowKey, text)
    }
    component AllergensField: DishField {
        objectName: "dish-allergens"
        visible: row.page.showAllergens
        placeholderText: row.texts["Allergens"] || ""
        text: row.allergens
        onTextEdited: row.page.setAllergens(row.rowKey, text)
    }
    component KeepBox: CheckBox {
        required property var row
        objectName: "keep-" + row.name
        Layout.preferredWidth: 36
        checked: row.keep
        onToggled: row.page.setKeep(row.rowKey, checked)
    }
    component DietChips: Flow {
        required property var row
        spacing: 6
        Repeater {
            model: [["Vegetarian", "vegetarian", "vegetarian"], ["Vegan", "vegan", "vegan"],
                    ["Gluten-free", "gluten_free", "glutenFree"], ["Spicy", "spicy", "spicy"]]
            Btn {
                required property var modelData
                objectName: "flag-" + modelData[0] + "-" + row.rowKey
                small: true
                kind: row[modelData[2]] ? "primary" : "normal"
                label: row.texts[modelData[0]] || ""
                ToolTip.visible: hovered
                ToolTip.text: row.texts[modelData[0]] || ""
                press: function() { row.page.toggleFlag(row.rowKey, modelData[1]) }
            }
        }
    }
    component PhotoTile: ColumnLayout {
        required property var row
        visible: row.page.showPhotos
        spacing: 2
        Layout.preferredWidth: 64
        Layout.maximumWidth: 64
        Rectangle {
            objectName: "dish-photo-" + row.name
            implicitWidth: 64
            implicitHeight: 64
            radius: 6
            color: Theme.colors.surface
            border.color: Theme.colors.lineColor
            clip: true
            Image {
                id: photo
                objectName: "dish-photo-picture"
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 128
                asynchronous: true
                source: row.photoSource
            }
            Column {
                anchors.centerIn: parent
                visible: photo.status !== Image.Ready
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: row.hasPhoto ? "image" : "add_photo"; size: 18; color: Theme.colors.inkMuted }
                Text {
                    width: 60
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    text: (row.hasPhoto ? row.texts["Photo"] : row.texts["Add a photo"]) || ""
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 9.5 * Theme.pt
                }
            }
            MouseArea { anchors.fill: parent; onClicked: row.page.pickDishPhoto(row.rowKey, row) }
        }
        Btn {
            objectName: "dish-photo-remove"
            visible: row.hasPhoto
            small: true
            kind: "ghost"
            label: row.texts["Remove"] || ""
            press: function() { row.page.setDishPhoto(row.rowKey, "") }
        }
    }
    component MoreButton: AbstractButton {
        required property var row
        objectName: "dish-more"
        implicitWidth: 36; implicitHeight: 32
        Layout.preferredWidth: 36
        ToolTip.visible: hovered
        ToolTip.text: row.texts["More"] || ""
        onClicked: moreMenu.open()
        contentItem: Icon { name: "more_vert"; size: 20; color: Theme.colors.inkMuted }
        Menu {
            id: moreMenu
            Repeater {
                model: row.moves
                MenuItem {
                    required property var modelData
                    text: modelData.label
                    onTriggered: row.page.moveDish(row.rowKey, modelData.category)
                }
            }
            MenuItem {
                objectName: "dish-delete"
                text: row.texts["Delete this dish"] || ""
                onTriggered: row.page.deleteDish(row.rowKey)
            }
        }
    }

    Component {
        id: head
        RowLayout {
            spacing: 8
            Icon { name: "menu_book"; size: 18; color: Theme.colors.inkMuted }
            TextInputField {
                objectName: "cat-" + root.category
                Layout.fillWidth: true
                text: root.category
                placeholderText: root.texts["No category"] || ""
                font.weight: Font.DemiBold
                onEditingFinished: if (text.trim() !== root.category) root.page.renameCategory(root.category, text)
            }
            Muted { text: root.count }
            Btn {
                objectName: "add-dish-" + root.category
                small: true
                iconName: "add"
                label: root.texts["Add a dish"] || ""
                press: function() { root.page.addDishTo(root.category) }
            }
        }
    }

    // The wide layout: one line whose columns line up with the page's column header.
    Component {
        id: line
        Rectangle {
            objectName: "dish-line"
            implicitHeight: lineRow.implicitHeight + 12
            color: root.missingPrice ? Qt.rgba(Theme.colors.redSoft.r, Theme.colors.redSoft.g, Theme.colors.redSoft.b, 0.4) : "transparent"
            RowLayout {
                id: lineRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                KeepBox { row: root }
                PhotoTile { row: root }
                NameField { row: root; Layout.preferredWidth: root.unit * 3 }
                // Takes what the rounding of the other columns leaves, as the header's title does.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: root.unit * 4
                    spacing: 2
                    DescriptionField { row: root; Layout.fillWidth: true }
                    SizesLine { row: root; Layout.fillWidth: true }
                }
                PriceField { row: root; Layout.preferredWidth: root.unit * 2 }
                LargeField { row: root; Layout.preferredWidth: root.unit * 2 }
                DietChips { row: root; Layout.preferredWidth: root.unit * 3 }
                AllergensField { row: root; Layout.preferredWidth: root.unit * 3 }
                MoreButton { row: root }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.colors.lineColor }
        }
    }

    // The narrow layout: a card, the tick box at the start and the menu at the end.
    Component {
        id: card
        Rectangle {
            objectName: "dish-card"
            implicitHeight: cardRow.implicitHeight + 16
            radius: 8
            color: root.keep ? Theme.colors.surface : Qt.rgba(0.5, 0.5, 0.5, 0.08)
            border.color: root.missingPrice ? "#E5484D" : Theme.colors.lineColor
            RowLayout {
                id: cardRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
                spacing: 8
                KeepBox { row: root; Layout.alignment: Qt.AlignTop }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        PhotoTile { row: root }
                        NameField { row: root; Layout.fillWidth: true }
                    }
                    DescriptionField { row: root; Layout.fillWidth: true }
                    SizesLine { row: root; Layout.fillWidth: true }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        PriceField { row: root; Layout.fillWidth: true }
                        LargeField { row: root; Layout.fillWidth: true }
                    }
                    Text {
                        visible: root.missingPrice
                        text: root.texts["No price"] || ""
                        color: "#E5484D"
                        font.family: Theme.plex
                    }
                    DietChips { row: root; Layout.fillWidth: true }
                    AllergensField { row: root; Layout.fillWidth: true }
                }
                MoreButton { row: root; Layout.alignment: Qt.AlignTop }
            }
        }
    }
}
