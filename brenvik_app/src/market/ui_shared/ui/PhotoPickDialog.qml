import QtQuick
import QtQuick.Dialogs
import Brenvik.Market.Shared

// The desktop's photo picker: a file dialog over the pictures folder that hands the chosen file to `pick`.
FileDialog {
    id: root
    property PhotoPick pick: null
    fileMode: FileDialog.OpenFile
    nameFilters: ["Images (*.jpg *.jpeg *.png)", "All files (*)"]
    onAccepted: root.pick.accept(root.selectedFile)
    onRejected: root.pick.cancel()
}
