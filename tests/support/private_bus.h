#pragma once

#include <string>

#include <sys/types.h>

#include "support/temp_folder.h"

namespace khv::testing {

// A message bus of the test's own: Debian's dbus-daemon started with a configuration that lets anyone
// own any name and starts no services, so nothing on the machine answers on it. Stopped with the object.
class PrivateBus {
public:
    PrivateBus();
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
