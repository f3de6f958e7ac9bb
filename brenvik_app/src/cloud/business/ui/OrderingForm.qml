import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The collection and delivery switches and the value fields that go with them.
ColumnLayout {
    id: root
    property OrderingFormState form: null
    readonly property var words: form ? form.words : ({})
    spacing: 12

    DetailsToggle {
        objectName: "ordering-collection"
        visible: root.form && root.form.showSwitches
        Layout.fillWidth: true
        icon: "takeout_dining"
        title: root.words.collection || ""
        line: root.words.collectionLine || ""
        value: root.form ? root.form.collection : false
        change: v => root.form.setCollection(v)
    }
    DetailsToggle {
        objectName: "ordering-delivery"
        visible: root.form && root.form.showSwitches && root.form.canDeliver
        Layout.fillWidth: true
        icon: "local_shipping"
        title: root.words.delivery || ""
        line: root.words.deliveryLine || ""
        value: root.form ? root.form.delivery : false
        change: v => root.form.setDelivery(v)
    }
    Repeater {
        model: root.form ? root.form.fields : []
        delegate: Field {
            required property var modelData
            Layout.fillWidth: true
            label: modelData.label
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    visible: text !== ""
                    text: modelData.prefix
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                TextInputField {
                    objectName: modelData.name
                    Layout.fillWidth: true
                    placeholderText: modelData.hint
                    text: modelData.controller.text
                    inputMethodHints: modelData.decimal ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
                    onTextEdited: modelData.controller.text = text
                }
                Text {
                    visible: text !== ""
                    text: modelData.suffix
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
            }
        }
    }
}
