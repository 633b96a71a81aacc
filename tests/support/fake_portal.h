#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/eventually.h"

namespace khv::testing {

// A desktop portal's file chooser on a test's bus: it owns org.freedesktop.portal.Desktop, takes OpenFile
// and SaveFile, and answers each as told. It runs on a thread of its own with its own connection.
class FakePortal {
public:
    enum class Answer {
        CHOOSE,        // the request handle, then Response 0 with `uri`
        CANCEL,        // Response 1
        OTHER,         // Response 2: ended some other way
        MALFORMED,     // a Response whose arguments are of the wrong types
        OWN_HANDLE,    // a request path of its own choosing (as older portals did), then Response 0
        ERROR,         // an error instead of a request handle
        NEVER_REPLY,   // the call is never answered
        NEVER_RESPOND  // the request handle, then no Response until the request is closed
    };
    // What one call asked for.
    struct Call {
        std::string method;
        std::string parent_window;
        std::string title;
        std::string handle_token;
        std::string current_name;
        std::string filter_name;
        std::string filter_pattern;
        bool modal = false;
    };

    FakePortal(const std::string& bus_address, Answer answer, std::string uri = {});
    ~FakePortal();
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // Whether it owns the portal's name (false when it could not connect or take it).
    bool ready() const { return _ready; }
    std::vector<Call> calls() const;
    // How many requests were closed by their caller.
    int closed() const;

    struct State;

private:
    std::shared_ptr<State> _state;
    std::thread _thread;
    bool _ready = false;
};

}  // namespace khv::testing
