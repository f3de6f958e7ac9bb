import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// Who may see and add a table's records: `value` is the access key ("truefalse", ...), `items` the four
// choices, `change` gets the chosen key.
Dropdown {
    objectName: "access-picker"
    implicitWidth: 200
    width: 200
    Accessible.name: displayText
}
