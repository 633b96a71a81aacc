/*
 * Asks the desktop portal over D-Bus to show a file dialog and turns its answer into a local path,
 * a cancel, a refusal or a failure. start() creates a Job and a thread, on which a PortalExchange
 * connects, finds the portal, sends the call and waits for the Response signal. The outcome goes
 * into the Job under its mutex, where poll() picks it up without waiting for the player and then
 * joins the thread. cancel() interrupts the exchange at whatever point it has reached and joins
 * too. In Emscripten builds starting always fails, so the caller has to use something else.
 */
#include "platform/app/portal_file_dialog.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <gio/gio.h>
#endif

namespace khv::platform {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A value inside a D-Bus address: bytes other than these are written as %XX.
std::string escape_address_value(std::string_view value) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (const char c : value) {
        // As a plain char, a byte above 127 may be negative, which neither isalnum nor the table
        // index below may be given.
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || std::strchr("-_/.\\*", c) != nullptr) {
            out += c;
        } else {
            out += '%';
            // The high half comes first: a space, 0x20, picks digits 2 and 0 and becomes "%20".
            out += HEX[u >> 4];
            out += HEX[u & 15];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> PortalFileDialog::path_from_uri(std::string_view uri) {
    if (uri.size() > MAX_URI || uri.size() < 7) return std::nullopt;
    // The scheme is compared without regard to case, as addresses allow.
    std::string scheme(uri.substr(0, 7));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "file://") return std::nullopt;
    std::string_view rest = uri.substr(7);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // A query or a fragment belongs to no file.
        if (c == '?' || c == '#') return std::nullopt;
        if (c != '%') {
            path += c;
            continue;
        }
        // Both digits must be there: in "/%4" i is 1 and i + 2 equals the size 3, so it is
        // refused, while "/%41" passes and gives 4 * 16 + 1 = 65, "A".
        if (i + 2 >= rest.size()) return std::nullopt;
        const int high = hex_digit(rest[i + 1]);
        const int low = hex_digit(rest[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char decoded = static_cast<char>(high * 16 + low);
        // No name holds a NUL or a slash: such an escape cannot name a file.
        if (decoded == '\0' || decoded == '/') return std::nullopt;
        path += decoded;
        // Together with the loop's own step this moves past all three characters of the escape.
        i += 2;
    }
    return path;
}

std::string PortalFileDialog::session_bus_address() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address that is set wins unchecked; the socket in the runtime folder is only the
    // fallback.
    if (address != nullptr && *address != '\0') return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    // Without a socket there the result is empty, and start() then fails at once instead of
    // launching a thread.
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    return "unix:path=" + escape_address_value(socket);
}

#ifndef __EMSCRIPTEN__

namespace {

constexpr const char* PORTAL_NAME = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* CHOOSER = "org.freedesktop.portal.FileChooser";
constexpr const char* REQUEST = "org.freedesktop.portal.Request";
constexpr const char* BUS_NAME = "org.freedesktop.DBus";
constexpr const char* BUS_PATH = "/org/freedesktop/DBus";

// Request tokens of this process, so two requests never share a Request object's path.
std::atomic<unsigned> next_token{1};

}  // namespace

// One request's exchange: written by its thread, read by the owner under `mutex`.
struct PortalFileDialog::Job {
    // The request, address and timeout are filled in before the thread starts and only read
    // afterwards, so they need no lock.
    FileDialogRequest request;
    std::string address;
    int timeout_ms = DEFAULT_TIMEOUT_MS;
    // Set by cancel() on the owner's thread and read on the job's thread.
    std::atomic<bool> stop{false};
    // Cancelling this breaks off a blocking bus call; `stop` alone would be noticed only after the
    // call returned.
    GCancellable* cancellable = g_cancellable_new();
    // A context of its own makes the bus callbacks run on the job's thread, inside run()'s loop,
    // and not in the application's main context.
    GMainContext* context = g_main_context_new();

    std::mutex mutex;
    State state = State::RUNNING;  // under mutex
    std::string path;              // under mutex
    std::string uri;               // under mutex

    // Runs when the last holder lets go, be it the owner or the thread's function.
    ~Job() {
        g_object_unref(cancellable);
        g_main_context_unref(context);
    }
    // The state and both strings change under one lock, so poll() never sees an outcome without
    // its path.
    void finish(State outcome, std::string chosen_path = {}, std::string chosen_uri = {}) {
        std::lock_guard<std::mutex> lock(mutex);
        state = outcome;
        path = std::move(chosen_path);
        uri = std::move(chosen_uri);
    }
};

namespace {

// The bus side of one request, on the job's thread; its subscriptions deliver into the job's context.
class PortalExchange {
public:
    explicit PortalExchange(PortalFileDialog::Job& job) : _job(job) {}
    PortalExchange(const PortalExchange&) = delete;
    PortalExchange& operator=(const PortalExchange&) = delete;
    ~PortalExchange() {
        drop_early();
        if (_bus == nullptr) return;
        // The callbacks hold a bare pointer to this object, so they are removed before the
        // connection closes and the object goes away.
        unsubscribe();
        g_signal_handlers_disconnect_by_data(_bus, this);
        g_dbus_connection_close_sync(_bus, nullptr, nullptr);
        g_object_unref(_bus);
    }

    void run() {
        using State = PortalFileDialog::State;
        if (!connect() || !find_portal()) return _job.finish(State::UNAVAILABLE);
        const unsigned token_number = next_token.fetch_add(1);
        // Process 4321 making its first request gets "filedialog4321_1".
        const std::string token =
            "filedialog" + std::to_string(::getpid()) + "_" + std::to_string(token_number);
        // The portal makes the Request object at a path it derives from our name and the token; listening
        // there before the call keeps a quick answer from being missed.
        std::string sender = g_dbus_connection_get_unique_name(_bus);
        // A unique name such as ":1.42" becomes "1_42", the form it takes as a part of an object
        // path.
        if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
        for (char& c : sender)
            if (c == '.') c = '_';
        _handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        subscribe_response();
        GVariant* reply = call(_owner.c_str(), PORTAL_PATH, CHOOSER,
                               _job.request.save ? "SaveFile" : "OpenFile", arguments(token), "(o)");
        if (reply == nullptr) {
            // The call may have reached the portal before it was broken off, so a dialog may be
            // up; the path worked out above is enough to close it.
            if (_job.stop) close_request();
            return _job.finish(State::UNAVAILABLE);
        }
        const char* handle = nullptr;
        // "&o" lends a pointer into `reply`, so the handle has to be used or copied before the
        // reply is released below.
        g_variant_get(reply, "(&o)", &handle);
        // Older portals chose the path themselves: follow the one they name, whose answer may be in
        // already.
        if (_handle != handle) {
            _handle = handle;
            for (const auto& [path, parameters] : _early)
                if (!_answered && path == _handle) on_response(parameters);
        }
        // From here on the path is certain, and on_signal() no longer keeps answers that came on
        // other paths.
        _replied = true;
        drop_early();
        g_variant_unref(reply);

        while (!_answered && !_lost && !_job.stop) g_main_context_iteration(_job.context, TRUE);
        // The loop above sleeps in the context until a callback sets _answered or _lost, or until
        // cancel() sets `stop` and wakes it. After a stop no outcome is recorded, because cancel()
        // is waiting to join and then throws the job away.
        if (_job.stop) {
            close_request();
            return;
        }
        if (_lost || !_answered) return _job.finish(State::UNAVAILABLE);
        switch (_code) {
            case 0: {
                // Success without any address leaves nothing to open, so it counts as no answer.
                if (_uri.empty()) return _job.finish(State::UNAVAILABLE);
                std::optional<std::string> path = PortalFileDialog::path_from_uri(_uri);
                // The player did choose, but not a local file; the address is passed along so the
                // caller can name it.
                if (!path) return _job.finish(State::REFUSED, {}, _uri);
                return _job.finish(State::CHOSEN, std::move(*path), _uri);
            }
            case 1:
                return _job.finish(State::CANCELLED);
            default:
                // The request ended some other way than the player's choice: no answer from this portal.
                return _job.finish(State::UNAVAILABLE);
        }
    }

private:
    bool connect() {
        GError* error = nullptr;
        // A connection of its own can be closed at the end without disturbing other users of the
        // bus. The message bus flag makes GDBus register with the bus, which gives the unique name
        // that run() reads.
        _bus = g_dbus_connection_new_for_address_sync(
            _job.address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, _job.cancellable, &error);
        if (error != nullptr) g_error_free(error);
        if (_bus == nullptr) return false;
        // Losing the bus must not end the process; the handler below sets _lost, and run() reports
        // UNAVAILABLE.
        g_dbus_connection_set_exit_on_close(_bus, FALSE);
        g_signal_connect(_bus, "closed", G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer self) {
                             static_cast<PortalExchange*>(self)->_lost = true;
                         }),
                         this);
        return true;
    }

    // The portal's present owner; when nobody owns the name yet the bus may start the portal.
    bool find_portal() {
        if (name_owner()) return watch_owner();
        // Asking first what the bus can start avoids a start request for a portal that is not
        // installed.
        GVariant* names = call(BUS_NAME, BUS_PATH, BUS_NAME, "ListActivatableNames", nullptr, "(as)");
        if (names == nullptr) return false;
        bool activatable = false;
        GVariant* list = g_variant_get_child_value(names, 0);
        gsize count = 0;
        // Only the array is newly allocated; its strings belong to `list`, which therefore has to
        // be released after the comparison.
        const gchar** items = g_variant_get_strv(list, &count);
        for (gsize i = 0; i < count; ++i)
            activatable = activatable || std::strcmp(items[i], PORTAL_NAME) == 0;
        g_free(items);
        g_variant_unref(list);
        g_variant_unref(names);
        if (!activatable) return false;
        GVariant* started = call(BUS_NAME, BUS_PATH, BUS_NAME, "StartServiceByName",
                                 g_variant_new("(su)", PORTAL_NAME, 0u), "(u)");
        if (started == nullptr) return false;
        g_variant_unref(started);
        // The owner is looked up again, since it exists only once the service has started.
        return name_owner() && watch_owner();
    }

    bool name_owner() {
        GVariant* reply =
            call(BUS_NAME, BUS_PATH, BUS_NAME, "GetNameOwner", g_variant_new("(s)", PORTAL_NAME), "(s)");
        // The bus answers with an error when nobody owns the name, which call() turns into null.
        if (reply == nullptr) return false;
        const char* owner = nullptr;
        g_variant_get(reply, "(&s)", &owner);
        // This is the owner's unique name. Using it for the call and for the signal filter ties
        // the whole exchange to one portal process, even if the well-known name changes hands.
        _owner = owner;
        g_variant_unref(reply);
        return !_owner.empty();
    }

    // A portal that goes away while the player chooses will never answer.
    bool watch_owner() {
        _owner_watch = g_dbus_connection_signal_subscribe(
            _bus, BUS_NAME, BUS_NAME, "NameOwnerChanged", BUS_PATH, PORTAL_NAME, G_DBUS_SIGNAL_FLAGS_NONE,
            +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer self) {
                auto* exchange = static_cast<PortalExchange*>(self);
                // The type is checked first because g_variant_get must not be used with a format
                // that does not fit the value.
                if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
                const char* new_owner = nullptr;
                g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &new_owner);
                // The new owner is empty when the portal quits and another name when it is
                // replaced; both differ from _owner.
                if (exchange->_owner != new_owner) exchange->_lost = true;
            },
            this, nullptr);
        return true;
    }

    // Every Response of the portal's comes in, whatever its path: until the call's reply names the
    // request's path, the answer may come on another one than the path we expect.
    void subscribe_response() {
        _response = g_dbus_connection_signal_subscribe(
            _bus, _owner.c_str(), REQUEST, "Response", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            +[](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                GVariant* parameters,
                gpointer self) { static_cast<PortalExchange*>(self)->on_signal(path, parameters); },
            this, nullptr);
    }

    void on_signal(const char* path, GVariant* parameters) {
        // The first answer on the request's path settles it, and later signals are ignored.
        if (_answered) return;
        if (_handle == path) return on_response(parameters);
        // The callback only borrows the parameters, so a kept answer takes a reference, which
        // drop_early() gives back. With eight held, a ninth is dropped.
        if (!_replied && _early.size() < MAX_EARLY) _early.emplace_back(path, g_variant_ref(parameters));
    }

    void drop_early() {
        for (const auto& entry : _early) g_variant_unref(entry.second);
        _early.clear();
    }

    void unsubscribe() {
        // Zero means the subscription was never made, as happens when the exchange fails early.
        if (_response != 0) g_dbus_connection_signal_unsubscribe(_bus, _response);
        if (_owner_watch != 0) g_dbus_connection_signal_unsubscribe(_bus, _owner_watch);
        _response = _owner_watch = 0;
    }

    void on_response(GVariant* parameters) {
        if (_answered) return;
        _answered = true;
        // A malformed answer is no answer.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
            // Neither 0 nor 1, so run() takes its default branch and reports UNAVAILABLE.
            _code = 2;
            return;
        }
        GVariant* results = nullptr;
        // Here `results` comes with a reference of its own, released at the end of this method.
        g_variant_get(parameters, "(u@a{sv})", &_code, &results);
        // The entry may be missing or of another type, for instance after a cancel; _uri then
        // stays empty.
        if (GVariant* uris = g_variant_lookup_value(results, "uris", G_VARIANT_TYPE_STRING_ARRAY)) {
            gsize count = 0;
            const gchar** list = g_variant_get_strv(uris, &count);
            // One past the bound is enough to be refused as too long.
            if (count > 0) _uri.assign(list[0], strnlen(list[0], PortalFileDialog::MAX_URI + 1));
            g_free(list);
            g_variant_unref(uris);
        }
        g_variant_unref(results);
    }

    GVariant* arguments(const std::string& token) const {
        const FileDialogRequest& request = _job.request;
        GVariantBuilder options;
        // The builders and new values below carry floating references that the enclosing value
        // takes over, so only `filter` needs an unref here.
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
        if (!request.filter_pattern.empty()) {
            GVariantBuilder rules;
            g_variant_builder_init(&rules, G_VARIANT_TYPE("a(us)"));
            // Rule kind 0 is a glob pattern.
            g_variant_builder_add(&rules, "(us)", 0u, request.filter_pattern.c_str());
            // The filter goes into two places, the list and the current choice. ref_sink makes it
            // ours, so it is still valid after the first use.
            GVariant* filter =
                g_variant_ref_sink(g_variant_new("(sa(us))", request.filter_description.c_str(), &rules));
            GVariantBuilder filters;
            g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
            g_variant_builder_add_value(&filters, filter);
            g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
            g_variant_builder_add(&options, "{sv}", "current_filter", filter);
            g_variant_unref(filter);
        }
        if (request.save) {
            if (!request.proposed_name.empty())
                g_variant_builder_add(&options, "{sv}", "current_name",
                                      g_variant_new_string(request.proposed_name.c_str()));
        } else {
            // One file only, in line with on_response(), which reads just the first address.
            g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
        }
        return g_variant_new("(ssa{sv})", request.parent_window.c_str(), request.title.c_str(), &options);
    }

    // A call that waits for its reply at most the job's timeout; nothing on any error.
    GVariant* call(const char* destination, const char* path, const char* interface, const char* method,
                   GVariant* parameters, const char* reply_type) {
        GError* error = nullptr;
        // The timeout holds for each call by itself, not for the exchange as a whole, and does not
        // limit how long the player may take to choose. A reply of another type than `reply_type`
        // is an error too; a reply that is returned is the caller's to release.
        GVariant* reply = g_dbus_connection_call_sync(_bus, destination, path, interface, method, parameters,
                                                      G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE,
                                                      _job.timeout_ms, _job.cancellable, &error);
        if (error != nullptr) g_error_free(error);
        return reply;
    }

    // Asks the portal to take its dialog down; no reply is awaited.
    void close_request() {
        if (_owner.empty() || _handle.empty()) return;
        // The job's cancellable is left out on purpose: it is already cancelled by now and would
        // stop this message as well.
        g_dbus_connection_call(_bus, _owner.c_str(), _handle.c_str(), REQUEST, "Close", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        // The connection is closed right after this, so the message has to be written out first.
        g_dbus_connection_flush_sync(_bus, nullptr, nullptr);
    }

    // Everything below is touched only on the job's thread, by run() or by callbacks from its
    // loop, so no lock is needed.
    PortalFileDialog::Job& _job;
    GDBusConnection* _bus = nullptr;
    std::string _owner;
    std::string _handle;
    guint _response = 0;
    guint _owner_watch = 0;
    // Answers on other paths that came before the call's reply; a few at most.
    static constexpr size_t MAX_EARLY = 8;
    std::vector<std::pair<std::string, GVariant*>> _early;
    bool _replied = false;
    bool _answered = false;
    bool _lost = false;
    // Starts at a value that means no usable answer.
    guint32 _code = 2;
    std::string _uri;
};

}  // namespace

PortalFileDialog::~PortalFileDialog() { cancel(); }

bool PortalFileDialog::start(const FileDialogRequest& request, const std::string& bus_address,
                             int timeout_ms) {
    // An earlier request's thread is joined here, before _thread is assigned again; assigning to a
    // running std::thread would end the program.
    cancel();
    _state = State::UNAVAILABLE;
    if (bus_address.empty()) return false;
    _job = std::make_shared<Job>();
    _job->request = request;
    _job->address = bus_address;
    _job->timeout_ms = timeout_ms;
    // The thread holds its own share of the job, so the job outlives whichever side lets go first.
    std::shared_ptr<Job> job = _job;
    _thread = std::thread([job] {
        // The context must be in place before the connection is made, because GDBus delivers
        // signals to the context that was the default when they were subscribed. The inner block
        // ends the exchange before the context is taken away again.
        g_main_context_push_thread_default(job->context);
        {
            PortalExchange exchange(*job);
            exchange.run();
        }
        g_main_context_pop_thread_default(job->context);
    });
    _state = State::RUNNING;
    return true;
}

PortalFileDialog::State PortalFileDialog::poll() {
    if (_state != State::RUNNING || !_job) return _state;
    {
        std::lock_guard<std::mutex> lock(_job->mutex);
        // No outcome yet, so the caller returns to its loop without waiting for the thread.
        if (_job->state == State::RUNNING) return _state;
        _state = _job->state;
        _path = _job->path;
        _uri = _job->uri;
    }
    // The lock is gone by now, as it must be, since the mutex lives in the job that is dropped
    // next. The join waits only for the thread to close its connection.
    _thread.join();
    _job.reset();
    return _state;
}

void PortalFileDialog::cancel() {
    if (_job) {
        // The flag is set before the wake-up; the other way round, the thread could wake, find
        // `stop` still false and go back to sleep, and the join below would hang.
        _job->stop = true;
        g_cancellable_cancel(_job->cancellable);
        g_main_context_wakeup(_job->context);
    }
    if (_thread.joinable()) _thread.join();
    // An outcome that arrived just before the cancel is dropped along with the job.
    _job.reset();
    _path.clear();
    _uri.clear();
    _state = State::IDLE;
}

#else

// The browser has no desktop bus.
struct PortalFileDialog::Job {};

PortalFileDialog::~PortalFileDialog() = default;

// UNAVAILABLE at once, the same result as on a desktop without a bus, so callers need no special
// case.
bool PortalFileDialog::start(const FileDialogRequest&, const std::string&, int) {
    _state = State::UNAVAILABLE;
    return false;
}

PortalFileDialog::State PortalFileDialog::poll() { return _state; }

void PortalFileDialog::cancel() { _state = State::IDLE; }

#endif

}  // namespace khv::platform
