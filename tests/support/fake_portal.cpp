/*
 * Plays the desktop portal's side of the file chooser conversation over GDBus. The constructor
 * starts a thread that connects to the bus, exports the chooser object and takes the portal's
 * name, then dispatches calls from its own main context until the destructor stops it. Each
 * chooser call is recorded and then answered as the Answer says: with an error, with silence, or
 * with a request handle that a Response signal may follow. The test's thread reads only the
 * recorded calls and the count of closed requests, both under the mutex.
 */
#include "support/fake_portal.h"

#include <atomic>
#include <future>

#include <gio/gio.h>

namespace khv::testing {

namespace {

constexpr const char* CHOOSER_XML = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>)";

constexpr const char* REQUEST_XML = R"(<node>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>)";

}  // namespace

// Shared by the FakePortal and its thread. The address, answer and uri are written before the
// thread starts and only read afterwards; the bus, registrations and unanswered calls are used by
// the portal's thread alone, so they need no lock.
struct FakePortal::State {
    std::string address;
    Answer answer;
    std::string uri;
    // A context of its own, so that calls are dispatched on the portal's thread and not on
    // whichever thread iterates the default context.
    GMainContext* context = g_main_context_new();
    GDBusConnection* bus = nullptr;
    GDBusNodeInfo* chooser = g_dbus_node_info_new_for_xml(CHOOSER_XML, nullptr);
    GDBusNodeInfo* request = g_dbus_node_info_new_for_xml(REQUEST_XML, nullptr);
    std::vector<guint> registrations;
    // Invocations held back under NEVER_REPLY, kept until finish() answers them.
    std::vector<GDBusMethodInvocation*> unanswered;
    std::atomic<bool> stop{false};

    mutable std::mutex mutex;
    std::vector<Call> calls;  // under mutex
    int closed = 0;           // under mutex

    ~State() {
        g_dbus_node_info_unref(chooser);
        g_dbus_node_info_unref(request);
        g_main_context_unref(context);
    }

    static void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar* interface,
                        const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                        gpointer data) {
        static_cast<State*>(data)->handle(sender, interface, method, parameters, invocation);
    }

    void handle(const std::string& sender, const std::string& interface, const std::string& method,
                GVariant* parameters, GDBusMethodInvocation* invocation) {
        // The same callback serves the chooser and every request object, so the interface tells
        // them apart. Close is the only method a request has, and its reply is empty.
        if (interface == "org.freedesktop.portal.Request") {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++closed;
            }
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
        Call call;
        call.method = method;
        const char* parent = nullptr;
        const char* title = nullptr;
        GVariant* options = nullptr;
        // The two strings are borrowed from `parameters` and copied just below, while `options`
        // comes with a reference of its own that has to be released.
        g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
        call.parent_window = parent;
        call.title = title;
        const char* text = nullptr;
        if (g_variant_lookup(options, "handle_token", "&s", &text)) call.handle_token = text;
        if (g_variant_lookup(options, "current_name", "&s", &text)) call.current_name = text;
        gboolean modal = FALSE;
        if (g_variant_lookup(options, "modal", "b", &modal)) call.modal = modal;
        // Only the first rule of the first filter is kept, as its kind and pattern: a filter
        // ("Text", [(0, "*.txt")]) is recorded as the name "Text" and the pattern "0:*.txt". An
        // absent or empty list leaves both fields empty.
        if (GVariant* filters = g_variant_lookup_value(options, "filters", G_VARIANT_TYPE("a(sa(us))"))) {
            if (g_variant_n_children(filters) > 0) {
                GVariant* first = g_variant_get_child_value(filters, 0);
                GVariant* rules = nullptr;
                const char* name = nullptr;
                g_variant_get(first, "(&s@a(us))", &name, &rules);
                call.filter_name = name;
                if (g_variant_n_children(rules) > 0) {
                    guint32 kind = 0;
                    const char* pattern = nullptr;
                    g_variant_get_child(rules, 0, "(u&s)", &kind, &pattern);
                    // Copied into the call here because the pattern points into the variant's
                    // data, which is released next.
                    call.filter_pattern = std::to_string(kind) + ":" + pattern;
                }
                g_variant_unref(rules);
                g_variant_unref(first);
            }
            g_variant_unref(filters);
        }
        g_variant_unref(options);
        {
            // Recorded before any reply goes out, so a test that has seen the reply also finds the
            // call in calls().
            std::lock_guard<std::mutex> lock(mutex);
            calls.push_back(call);
        }
        if (answer == Answer::NEVER_REPLY) {
            unanswered.push_back(invocation);
            return;
        }
        if (answer == Answer::ERROR) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.Failed",
                                                       "no file chooser here");
            return;
        }
        // The request path is built from the caller's unique name, without its colon and with dots
        // turned into underscores, plus its token: ":1.42" with the token "t1" gives a path ending
        // in "/request/1_42/t1". A caller can therefore work out the path and subscribe to it
        // before it calls.
        std::string id = sender.substr(1);
        for (char& c : id)
            if (c == '.') c = '_';
        // The fixed path differs from the one a caller would predict, so the caller has to follow
        // the handle in the reply.
        const std::string handle =
            answer == Answer::OWN_HANDLE
                ? "/org/freedesktop/portal/desktop/request/elsewhere/r1"
                : "/org/freedesktop/portal/desktop/request/" + id + "/" + call.handle_token;
        static const GDBusInterfaceVTable vtable = {&State::on_call, nullptr, nullptr, {}};
        // The request is exported before its handle is sent, so a Close that comes right after the
        // reply finds an object. A zero result, as when the path is already exported, is left out
        // of the list that finish() unregisters.
        const guint registration = g_dbus_connection_register_object(
            bus, handle.c_str(), request->interfaces[0], &vtable, this, nullptr, nullptr);
        if (registration != 0) registrations.push_back(registration);
        // Sent ahead of the signal on the same connection, so the caller receives the handle
        // before the Response.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
        if (answer == Answer::NEVER_RESPOND) return;
        GVariant* response = nullptr;
        if (answer == Answer::MALFORMED) {
            // Two strings stand where the interface promises a number and a dictionary.
            response = g_variant_new("(ss)", "0", uri.c_str());
        } else {
            GVariantBuilder results;
            g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
            // CHOOSE and OWN_HANDLE both end up as 0 here; the other answers have returned or
            // branched off earlier. Only code 0 carries the chosen uri.
            const guint32 code = answer == Answer::CANCEL ? 1 : answer == Answer::OTHER ? 2 : 0;
            if (code == 0) {
                const char* uris[] = {uri.c_str(), nullptr};
                g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, 1));
            }
            // g_variant_new takes over the builder's contents, and emitting the signal then takes
            // the floating response, so neither is released here.
            response = g_variant_new("(ua{sv})", code, &results);
        }
        // Addressed to the caller's unique name, so the signal goes to that connection and is not
        // broadcast.
        g_dbus_connection_emit_signal(bus, sender.c_str(), handle.c_str(), "org.freedesktop.portal.Request",
                                      "Response", response, nullptr);
    }

    bool start() {
        // The message bus flag makes GLib register with the bus daemon, which gives the connection
        // the unique name it needs before it can own a well-known one.
        bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (bus == nullptr) return false;
        // The bus going away must not end the whole test process.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        static const GDBusInterfaceVTable vtable = {&State::on_call, nullptr, nullptr, {}};
        // The object is exported before the name is requested, so whoever sees the name owned can
        // already call the chooser.
        const guint registration = g_dbus_connection_register_object(
            bus, "/org/freedesktop/portal/desktop", chooser->interfaces[0], &vtable, this, nullptr, nullptr);
        if (registration == 0) return false;
        registrations.push_back(registration);
        // The portal before this one may still hold the name: this one takes it over.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0x1u | 0x2u | 0x4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, nullptr);
        // The flags above let a later portal replace this one, replace the present owner, and
        // refuse to wait in the queue. Result 1 means this connection is now the primary owner;
        // any other result counts as a failed start.
        if (reply == nullptr) return false;
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
        return result == 1;
    }

    // Runs on the portal's thread once its loop has ended, also after a failed start, when the bus
    // may be null. The held calls are answered first, and the flush sends those errors out before
    // the connection closes.
    void finish() {
        for (GDBusMethodInvocation* invocation : unanswered)
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.Failed",
                                                       "gone");
        unanswered.clear();
        if (bus == nullptr) return;
        for (guint registration : registrations) g_dbus_connection_unregister_object(bus, registration);
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        bus = nullptr;
    }
};

FakePortal::FakePortal(const std::string& bus_address, Answer answer, std::string uri)
    : _state(std::make_shared<State>()) {
    _state->address = bus_address;
    _state->answer = answer;
    _state->uri = std::move(uri);
    // Carries the result of start() back to the constructor. The thread may hold it by reference
    // because the constructor waits for the value before leaving this scope.
    std::promise<bool> started;
    std::future<bool> ready = started.get_future();
    std::shared_ptr<State> state = _state;
    _thread = std::thread([state, &started] {
        // Has to come before start(): GDBus delivers calls for an object on the context that was
        // the thread's default when the object was registered.
        g_main_context_push_thread_default(state->context);
        started.set_value(state->start());
        while (!state->stop) g_main_context_iteration(state->context, TRUE);
        state->finish();
        g_main_context_pop_thread_default(state->context);
    });
    // After a failed start the thread still runs its loop, so the destructor stops and joins it in
    // the same way.
    _ready = ready.get();
}

FakePortal::~FakePortal() {
    // The flag goes up before the wakeup. The loop sleeps inside a blocking iteration, and if it
    // were woken first it could find the flag still down and go back to sleep.
    _state->stop = true;
    g_main_context_wakeup(_state->context);
    _thread.join();
}

std::vector<FakePortal::Call> FakePortal::calls() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->calls;
}

int FakePortal::closed() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->closed;
}

}  // namespace khv::testing
