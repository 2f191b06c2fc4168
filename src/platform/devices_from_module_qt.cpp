// A program that opens the device backends from their module (the app) has none linked in.
#include "platform/devices.h"

const DeviceBackends* linked_device_backends() { return nullptr; }
