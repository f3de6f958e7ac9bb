import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The e-mail code's field: large monospaced digits; its input checks the code on the sixth digit.
CodeField {
    id: root
    property bool autofocus: false

    objectName: "email-code"
    hint: "000000"
    font.family: Theme.plexMono
    pointSize: 26
    weight: Font.DemiBold
    letterSpacing: 10
    color: Theme.colors.ink
    Component.onCompleted: if (root.autofocus) root.forceActiveFocus()
}
