import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MenuImport

// One dish, edited in place: a table-like row when wide, a card otherwise.
Rectangle {
    id: root
    property int row: -1
    property var entry: null
    property MenuReviewModel review: null
    property MenuImportModel importState: null
    readonly property var w: root.review ? root.review.words : ({})
    property bool wide: true
    readonly property bool missing: root.entry ? root.entry.missingPrice : false
    readonly property bool kept: root.entry ? root.entry.keep : true
    objectName: "dish-row"
    implicitHeight: grid.implicitHeight + (root.wide ? 12 : 24)
    radius: root.wide ? 0 : 6
    color: root.wide ? (root.missing ? Qt.rgba(Theme.colors.redSoft.r, Theme.colors.redSoft.g, Theme.colors.redSoft.b, 0.4) : "transparent")
                     : (!root.kept ? Qt.rgba(Theme.colors.lineColor.r, Theme.colors.lineColor.g, Theme.colors.lineColor.b, 0.3) : Theme.colors.surface)
    border.width: root.wide ? 0 : 1
    border.color: root.missing ? "#E5484D" : Theme.colors.lineColor

    component RowField: TextInputField {
        property bool money: false
        property bool error: false
        font.strikeout: !root.kept
        font.pointSize: 13.5 * Theme.pt
        topPadding: 6
        bottomPadding: 6
        leftPadding: money ? 22 : 8
        color: error ? Theme.colors.redInk : Theme.colors.ink
        validator: money ? moneyChars : null
        inputMethodHints: money ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        Text {
            visible: parent.money
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.importState ? root.importState.currency : "£"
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
    RegularExpressionValidator { id: moneyChars; regularExpression: /[0-9.,]*/ }

    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: root.wide ? 0 : 10
        columns: root.wide ? 10 : 1
        rowSpacing: 6
        columnSpacing: 8

        CheckBox {
            objectName: "keep-" + (root.entry ? root.entry.name : "")
            checked: root.kept
            onToggled: root.review.setKeep(root.row, checked)
        }
        ColumnLayout {
            visible: root.importState && root.importState.showPhoto
            spacing: 2
            Layout.preferredWidth: 64
            Rectangle {
                objectName: "dish-photo-" + (root.entry ? root.entry.name : "")
                width: 64
                height: 64
                radius: 6
                color: Theme.colors.surface
                border.color: Theme.colors.lineColor
                clip: true
                Image {
                    id: photo
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 128
                    source: root.entry ? root.entry.photoSource : ""
                }
                Column {
                    anchors.centerIn: parent
                    visible: photo.status !== Image.Ready
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: root.entry && root.entry.hasPhoto ? "space_dashboard" : "camera"; color: Theme.colors.inkMuted; size: 18 }
                    Text {
                        objectName: "dish-photo-caption"
                        text: (root.entry && root.entry.hasPhoto ? root.w.photo : root.w.addPhoto) || ""
                        color: Theme.colors.inkMuted
                        font.pointSize: 10.5 * Theme.pt
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: root.importState.pickDishPhoto(root.row) }
            }
            Btn {
                objectName: "dish-photo-remove"
                visible: root.entry ? root.entry.hasPhoto : false
                label: root.w.remove || ""
                small: true
                kind: "ghost"
                press: function() { root.review.removePhoto(root.row) }
            }
        }
        RowField {
            objectName: "dish-name"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            placeholderText: root.w.dishHint || ""
            text: root.entry ? root.entry.name : ""
            onTextEdited: root.review.setName(root.row, text)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 4
            spacing: 2
            RowField {
                objectName: "dish-about"
                Layout.fillWidth: true
                placeholderText: root.w.descriptionHint || ""
                text: root.entry ? root.entry.about : ""
                onTextEdited: root.review.setAbout(root.row, text)
            }
            Muted {
                visible: root.entry ? root.entry.sizes !== "" : false
                size: 11.5
                text: (root.w.sizesAsPrinted || "").arg(root.entry ? root.entry.sizes : "")
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            spacing: 2
            RowField {
                objectName: "dish-price"
                Layout.fillWidth: true
                money: true
                error: root.missing
                placeholderText: root.w.priceHint || ""
                text: root.entry ? root.entry.priceText : ""
                onTextEdited: root.review.setPrice(root.row, text)
            }
            Text {
                objectName: "dish-no-price"
                visible: !root.wide && root.missing
                text: root.w.noPrice || ""
                color: Theme.colors.redInk
                font.pointSize: 11.5 * Theme.pt
            }
        }
        RowField {
            objectName: "dish-large"
            visible: root.importState && root.importState.showLarge
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            money: true
            placeholderText: root.w.largeHint || ""
            text: root.entry ? root.entry.largeText : ""
            onTextEdited: root.review.setLarge(root.row, text)
        }
        Flow {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            spacing: 4
            Repeater {
                model: [["V", root.w.vegetarian || "", "vegetarian"], ["VG", root.w.vegan || "", "vegan"], ["GF", root.w.glutenFree || "", "glutenFree"], ["🌶", root.w.spicy || "", "spicy"]]
                delegate: Btn {
                    required property var modelData
                    objectName: "flag-" + modelData[0] + "-" + (root.entry ? root.entry.rowKey : "")
                    label: modelData[0]
                    small: true
                    checkable: true
                    checked: root.entry ? root.entry[modelData[2]] : false
                    kind: checked ? "primary" : "normal"
                    Accessible.name: modelData[1]
                    ToolTip.visible: hovered
                    ToolTip.text: modelData[1]
                    press: function() { root.review.toggleFlag(root.row, modelData[0]) }
                }
            }
        }
        RowField {
            objectName: "dish-allergens"
            visible: root.importState && root.importState.showAllergens
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            placeholderText: root.w.allergensHint || ""
            text: root.entry ? root.entry.allergens : ""
            onTextEdited: root.review.setAllergens(root.row, text)
        }
        Btn {
            id: more
            objectName: "dish-more"
            iconName: "more_vert"
            kind: "ghost"
            small: true
            Accessible.name: root.w.more || ""
            ToolTip.visible: hovered
            ToolTip.text: root.w.more || ""
            press: function() { moreMenu.targets = root.review.moveTargets(root.row); moreMenu.popup() }
            Menu {
                id: moreMenu
                objectName: "dish-more-menu"
                property var targets: []
                Instantiator {
                    model: moreMenu.targets
                    delegate: MenuItem {
                        required property string modelData
                        objectName: "move-to-" + modelData
                        text: modelData === "" ? (root.w.moveToNone || "") : (root.w.moveTo || "").arg(modelData)
                        onTriggered: root.review.moveTo(root.row, modelData)
                    }
                    onObjectAdded: (index, object) => moreMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => moreMenu.removeItem(object)
                }
                MenuItem {
                    objectName: "dish-delete"
                    text: root.w.deleteDish || ""
                    onTriggered: root.review.remove(root.row)
                }
            }
        }
    }
    Rectangle {
        visible: root.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
