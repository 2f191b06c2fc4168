import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// Nothing to show: compiled on the type loader's thread once the first frame is drawn, so that the
// Qt Quick Controls the panels and rows use are imported before the first panel is opened.
QtObject {}
