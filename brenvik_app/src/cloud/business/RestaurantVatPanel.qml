import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The business's VAT number in its partner profile; saved only once the stored number was read.
ColumnLayout {
    id: root
    property alias session: vat.session
    property alias tenant: vat.tenant
    property string wording: "en"
    readonly property RestaurantVatSetting viewState: vat
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true
    spacing: 8

    RestaurantVatSetting {
        id: vat
        wording: root.wording
    }
    Field {
        Layout.fillWidth: true
        label: vat.words.label
        TextInputField {
            objectName: "restaurant-vat-number"
            text: vat.number
            placeholderText: vat.words.hint
            enabled: vat.editable
            onTextEdited: vat.number = text
        }
    }
    Muted {
        Layout.fillWidth: true
        text: vat.words.line
        size: 12.5
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        objectName: "restaurant-vat-error"
        Layout.fillWidth: true
        visible: vat.error !== ""
        text: vat.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        horizontalAlignment: Text.AlignLeft
    }
    RowLayout {
        Btn {
            objectName: "save-restaurant-vat"
            kind: "primary"
            label: vat.saving ? vat.words.saving : vat.words.save
            enabled: vat.editable
            press: () => vat.save()
        }
        Btn {
            objectName: "restaurant-vat-retry"
            visible: !vat.loaded && !vat.loading && vat.error !== ""
            kind: "ghost"
            label: vat.words.retry
            press: () => vat.retry()
        }
    }
}
