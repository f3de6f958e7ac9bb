import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud

// The fix of the current workspace's stopped line as a primary button, with its sentence above it when
// asked for. Shows nothing while the line answers or when the person can do nothing about it.
ColumnLayout {
    id: root
    property var session: null
    property bool withText: false
    property string wording: ""
    readonly property alias model: fixModel
    spacing: 8
    visible: fixModel.buttonShown || fixModel.text !== ""

    CallLineFixModel {
        id: fixModel
        session: root.session
        withText: root.withText
        wording: root.wording
    }

    Muted {
        objectName: "call-line-fix-text"
        Layout.fillWidth: true
        visible: fixModel.text !== ""
        text: fixModel.text
    }
    Btn {
        objectName: "call-line-fix"
        visible: fixModel.buttonShown
        kind: "primary"
        label: fixModel.label
        iconName: fixModel.iconName
        press: function () { fixModel.run(); }
    }
}
