// The real device backends' factories, as the module hands them out and as a program that links them
// finds them.
#include "platform/devices.h"
#include "platform/screen_qt.h"

const DeviceBackends& real_device_backends() {
    static const DeviceBackends backends{
        .sounds = &make_qt_sounds,
        .music_players = &make_qt_music_players,
        .camera = &make_qt_camera,
        .location = &make_qt_location,
        .screen = &make_qt_screen,
        .credentials = &make_qt_credentials,
    };
    return backends;
}
