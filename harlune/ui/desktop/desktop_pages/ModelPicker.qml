import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.DesktopPages
import Harlune.Desk.EngineKit

// "Choose the thinking model": the suggested local models for this computer and the downloaded ones.
Section {
    id: root
    property QtObject model: null
    objectName: "model-picker"
    visible: picker.shown
    title: "Choose the thinking model"
    trailing: Component {
        Mono {
            objectName: "picker-fits-here"
            text: picker.fitsHere
            color: Theme.colors.inkMuted
            size: 12
        }
    }

    ModelPickerModel {
        id: picker
        model: root.model
    }

    Repeater {
        model: picker.rows
        delegate: ModelPickerRow {
            required property var item
            row: item
            onDownload: picker.download(item.id)
            onChoose: picker.choose(item.id)
        }
    }
}
