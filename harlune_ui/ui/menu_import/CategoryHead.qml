import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MenuImport

// A category's editable heading with its dish count and "Add a dish".
Item {
    id: root
    property int row: -1
    property var entry: null
    property MenuReviewModel review: null
    readonly property var w: root.review ? root.review.words : ({})
    objectName: "cat-" + (root.entry ? root.entry.category : "")
    implicitHeight: line.implicitHeight + 16

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.bottomMargin: 4
        spacing: 8
        Icon { name: "edit"; color: Theme.colors.inkMuted; size: 18 }
        TextField {
            id: name
            objectName: "cat-name"
            Layout.fillWidth: true
            text: root.entry ? root.entry.category : ""
            placeholderText: root.w.noCategory || ""
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 16 * Theme.pt
            font.weight: Font.Bold
            background: null
            onAccepted: root.review.renameCategory(root.row, text)
            onEditingFinished: if (text.trim() !== (root.entry ? root.entry.category : "")) root.review.renameCategory(root.row, text)
        }
        Muted { objectName: "cat-count"; text: root.entry ? root.entry.count : 0 }
        Btn {
            objectName: "cat-add-dish"
            label: root.w.addDish || ""
            iconName: "add"
            small: true
            kind: "ghost"
            press: function() { root.review.addDish(root.row) }
        }
    }
}
