// The device backends linked directly into a program (the tests and tools that exercise them): they
// reach the app's own functions, and the program uses them without opening the module.
#include "platform/devices.h"

const DeviceHost& device_host() { return app_device_host(); }
const DeviceBackends* linked_device_backends() { return &real_device_backends(); }
