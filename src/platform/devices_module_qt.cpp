// The device module's entry (see devices.h): keeps the app's table for the backends and hands back
// their factories.
#include "platform/devices.h"

namespace {
DeviceHost given_host{};
}  // namespace

const DeviceHost& device_host() { return given_host; }

extern "C" [[gnu::visibility("default")]] const DeviceBackends* taximeter_devices_open(int version,
                                                                                      std::size_t host_size,
                                                                                      std::size_t backends_size,
                                                                                      const DeviceHost* host) {
    if (version != kDeviceModuleVersion || host_size != sizeof(DeviceHost) || backends_size != sizeof(DeviceBackends) ||
        !host)
        return nullptr;
    given_host = *host;
    return &real_device_backends();
}
