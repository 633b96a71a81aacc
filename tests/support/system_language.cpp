// The suite runs as if the system named no language, so a developer's own LANG does not change what the
// game shows in a test (a first start speaks the system's language). Tests of that rule set the
// variables themselves; the commands the tests run inherit these.
#include <stdlib.h>

namespace {

const bool no_system_language = [] {
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    return true;
}();

}  // namespace
