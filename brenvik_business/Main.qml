import QtQuick
import Harlune.Ui

// The application's root view; the start-up flow places its pages here.
Rectangle {
    color: Theme.colors.pageBg
}
