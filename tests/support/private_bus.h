#pragma once

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "support/temp_folder.h"

namespace khv::testing {

// A message bus of the test's own: Debian's dbus-daemon started with a configuration that lets anyone
// own any name and starts only the services the test gives, so nothing on the machine answers on it.
// Stopped with the object.
class PrivateBus {
public:
    // `services`: D-Bus service files (name, content) the bus may start its names from.
    explicit PrivateBus(const std::vector<std::pair<std::string, std::string>>& services = {});
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The bus's address; empty when the daemon did not start.
    const std::string& address() const { return _address; }

private:
    test::TempFolder _folder;
    pid_t _pid = -1;
    std::string _address;
};

}  // namespace khv::testing
