#include "platform/core/timer.h"

namespace khv::platform {

Timer::Timer(std::string name) : Node(std::move(name)) {}

void Timer::set_process_callback(ProcessCallback callback) {
    _callback = callback;
    update_processing();
}

void Timer::start(double seconds) {
    if (seconds > 0.0) _wait_time = seconds;
    _time_left = _wait_time;
    _running = true;
    update_processing();
}

void Timer::stop() {
    _running = false;
    update_processing();
}

void Timer::_ready() {
    if (_autostart && !_running) start();
}

void Timer::_process(double delta) {
    if (_callback == ProcessCallback::FRAME) advance(delta);
}

void Timer::_physics_process(double delta) {
    if (_callback == ProcessCallback::PHYSICS) advance(delta);
}

void Timer::advance(double delta) {
    if (!_running || _paused) return;
    _time_left -= delta;
    // Frame times summed in floating point land a hair short of round wait times.
    if (_time_left > 1e-9) return;
    if (_one_shot) {
        _running = false;
        _time_left = 0.0;
        update_processing();
    } else {
        // Keep the overshoot; a zero wait time would loop forever, so it fires once per update.
        _time_left = _wait_time > 0.0 ? _time_left + _wait_time : _wait_time;
        if (_time_left <= 0.0) _time_left = _wait_time;
    }
    timeout.emit();
}

void Timer::update_processing() {
    set_process(_running && _callback == ProcessCallback::FRAME);
    set_physics_process(_running && _callback == ProcessCallback::PHYSICS);
}

}  // namespace khv::platform
