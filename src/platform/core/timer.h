#pragma once

#include "platform/core/node.h"
#include "platform/core/signal.h"

namespace khv::platform {

// A countdown node: emits `timeout` when `wait_time` seconds of frame (or physics) time have passed
// since start(). A one-shot timer stops after its first timeout; otherwise it starts over, keeping the
// overshoot so repeats do not drift. Follows the tree's pause like any node.
class Timer : public Node {
public:
    enum class ProcessCallback { FRAME, PHYSICS };

    explicit Timer(std::string name = "Timer");

    void set_wait_time(double seconds) { _wait_time = seconds > 0.0 ? seconds : 0.0; }
    double wait_time() const { return _wait_time; }
    void set_one_shot(bool one_shot) { _one_shot = one_shot; }
    bool is_one_shot() const { return _one_shot; }
    // Start on entering the tree.
    void set_autostart(bool autostart) { _autostart = autostart; }
    void set_process_callback(ProcessCallback callback);

    // (Re)starts the countdown; a positive `seconds` replaces the wait time first.
    void start(double seconds = -1.0);
    void stop();
    bool is_stopped() const { return !_running; }
    void set_paused(bool paused) { _paused = paused; }
    bool is_paused() const { return _paused; }
    double time_left() const { return _running ? _time_left : 0.0; }

    Signal<> timeout;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

private:
    void advance(double delta);
    void update_processing();

    double _wait_time = 1.0;
    double _time_left = 0.0;
    bool _one_shot = false;
    bool _autostart = false;
    bool _running = false;
    bool _paused = false;
    ProcessCallback _callback = ProcessCallback::FRAME;
};

}  // namespace khv::platform
