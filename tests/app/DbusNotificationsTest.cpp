// The desktop notification client against a real D-Bus: a private dbus-daemon started here, with a
// small notification service of the test's own on it (the freedesktop interface: Notify,
// CloseNotification and the ActionInvoked signal).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/DbusNotifications.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbSystemNotifyManager.h"
#include "test_support/TempDir.h"

namespace zavrik {
namespace {

// A private bus: dbus-daemon on a socket in a temporary folder, stopped with the object.
struct PrivateBus {
    TempDir dir;
    // Stays -1 until Start forks, and fork also gives -1 when it fails, so a value above 0 means
    // there is a child to stop.
    pid_t pid = -1;
    std::string address;

    // Forks the daemon and waits for its socket file, the sign that clients can connect. When the
    // daemon can't be executed the child exits with 127, the socket never appears and the result
    // is false.
    bool Start() {
        const std::string socket = dir.path + "/bus";
        address = "unix:path=" + socket;
        pid = ::fork();
        if (pid == 0) {
            const std::string arg = "--address=" + address;
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", arg.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // At most 500 waits of 10 ms, about 5 seconds.
        for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return pid > 0 && std::filesystem::exists(socket);
    }
    ~PrivateBus() {
        // The check matters because kill with a pid of -1 would signal every process this user may
        // signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// The notification service: answers on its own thread and records what arrives.
struct NotificationServer {
    struct Shown {
        std::string app, icon, title, body;
        std::vector<std::string> actions;
        uint32_t id = 0;
    };
    // Guards shown and closed, which the service thread fills while the test thread reads them.
    std::mutex m;
    std::vector<Shown> shown;
    std::vector<uint32_t> closed;
    // A one-place mailbox from the test to the service thread: a non-zero id asks for one click
    // signal, 0 means nothing is waiting.
    std::atomic<uint32_t> clickId{0};
    std::atomic<bool> stop{false}, ready{false};
    std::thread thread;

    // Returns after Serve has set ready, so a client connecting next comes after the request for
    // the service name.
    void Start(const std::string& address) {
        thread = std::thread([this, address] { Serve(address); });
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Serve looks at stop between waits of at most 20 ms, so the join is short; it must come
    // before the members the thread uses are destroyed.
    ~NotificationServer() {
        stop = true;
        if (thread.joinable()) thread.join();
    }

    // Runs on the service thread, called from sd_bus_process. A positive result means the call was
    // answered; the 0 at the end leaves other messages to sd-bus.
    static int OnCall(sd_bus_message* msg, void* userdata, sd_bus_error*) {
        auto* self = static_cast<NotificationServer*>(userdata);
        if (sd_bus_message_is_method_call(msg, "org.freedesktop.Notifications", "Notify")) {
            const char *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
            uint32_t replaces = 0;
            char** actions = nullptr;
            int32_t expire = 0;
            // The reads must follow the order of Notify's arguments: five basic values, the action
            // list, the hints, the expiry time. The strings belong to the message, so they are
            // copied into Shown before it goes away.
            sd_bus_message_read(msg, "susss", &app, &replaces, &icon, &title, &body);
            // This call allocates the array and each string in it, which is why the loop below
            // frees the strings and then the array.
            sd_bus_message_read_strv(msg, &actions);
            // The hints aren't checked, but they have to be stepped over to reach the expiry time.
            sd_bus_message_skip(msg, "a{sv}");
            sd_bus_message_read(msg, "i", &expire);
            Shown s{app, icon, title, body, {}, 0};
            for (char** a = actions; a && *a; ++a) {
                s.actions.emplace_back(*a);
                free(*a);
            }
            free(actions);
            std::lock_guard lock(self->m);
            // Ids count up from 100: with nothing shown yet the first is 0 + 100, the value the
            // tests expect.
            s.id = uint32_t(self->shown.size() + 100);
            self->shown.push_back(s);
            return sd_bus_reply_method_return(msg, "u", s.id);
        }
        if (sd_bus_message_is_method_call(msg, "org.freedesktop.Notifications", "CloseNotification")) {
            uint32_t id = 0;
            sd_bus_message_read(msg, "u", &id);
            std::lock_guard lock(self->m);
            self->closed.push_back(id);
            return sd_bus_reply_method_return(msg, "");
        }
        return 0;
    }

    // The whole life of the connection stays on this one thread. The object is added before the
    // name is requested, so whoever finds the name also finds something to answer its calls.
    void Serve(const std::string& address) {
        sd_bus* bus = nullptr;
        sd_bus_slot* slot = nullptr;
        sd_bus_new(&bus);
        sd_bus_set_address(bus, address.c_str());
        sd_bus_set_bus_client(bus, 1);
        sd_bus_start(bus);
        sd_bus_add_object(bus, &slot, "/org/freedesktop/Notifications", OnCall, this);
        sd_bus_request_name(bus, "org.freedesktop.Notifications", 0);
        ready = true;
        while (!stop) {
            // The exchange takes the id and clears it in one step, so one click is sent once.
            if (uint32_t id = clickId.exchange(0))
                sd_bus_emit_signal(bus, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                   "ActionInvoked", "us", id, "default");
            // Handles everything already queued before the thread goes to sleep.
            while (sd_bus_process(bus, nullptr) > 0) {
            }
            // In microseconds: 20 ms at most, which bounds how long a click or a stop goes
            // unnoticed.
            sd_bus_wait(bus, 20'000);
        }
        sd_bus_slot_unref(slot);
        sd_bus_flush_close_unref(bus);
    }
};

// Drives the client until the condition holds or 5 seconds have passed. The condition is tested
// once more at the end, so a result brought by the last Poll still counts.
template <typename Pred>
bool PollUntil(INotificationService& s, Pred done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
        s.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct DbusNotificationsTest : ::testing::Test {
    // Declared before the server so that it is destroyed after it: the service thread leaves the
    // bus while the daemon still runs.
    PrivateBus bus;
    NotificationServer server;
    void SetUp() override {
        if (::system("command -v dbus-daemon > /dev/null 2>&1") != 0) GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(bus.Start());
    }
};

}  // namespace

TEST_F(DbusNotificationsTest, ShowsClosesAndHearsClicksThroughTheRealBus) {
    // The daemon is up here but the notification name has no owner, so this covers a desktop
    // without a notification service.
    EXPECT_EQ(DbusNotifications::Connect(bus.address), nullptr) << "nobody serves notifications yet";
    server.Start(bus.address);
    auto client = DbusNotifications::Connect(bus.address);
    ASSERT_NE(client, nullptr);
    // Unique names given out by a bus begin with a colon, unlike requested names.
    EXPECT_TRUE(client->Identity().starts_with(":"));

    std::optional<uint32_t> id;
    bool answered = false;
    client->Show({"Free gold", "Your tree is ripe", "icon_large_1", true}, [&](std::optional<uint32_t> got) {
        answered = true;
        id = got;
    });
    ASSERT_TRUE(PollUntil(*client, [&] { return answered; }));
    ASSERT_EQ(id, 100u);
    {
        std::lock_guard lock(server.m);
        ASSERT_EQ(server.shown.size(), 1u);
        const auto& s = server.shown[0];
        EXPECT_EQ(s.app, DbusNotifications::kAppName);
        EXPECT_EQ(s.title, "Free gold");
        EXPECT_EQ(s.body, "Your tree is ripe");
        EXPECT_EQ(s.icon, "icon_large_1");
        // Actions travel as a flat list of pairs, a key followed by its label; the key "default"
        // is what the click signal carries back.
        EXPECT_EQ(s.actions, (std::vector<std::string>{"default", "Open"}));
    }

    std::vector<uint32_t> clicked;
    client->onActivated = [&](uint32_t n) { clicked.push_back(n); };
    server.clickId = 100;
    ASSERT_TRUE(PollUntil(*client, [&] { return !clicked.empty(); }));
    EXPECT_EQ(clicked, std::vector<uint32_t>{100});

    client->Close(100);
    ASSERT_TRUE(PollUntil(*client, [&] {
        // Locked inside the condition, so that the service thread can take the mutex between polls
        // and record the close.
        std::lock_guard lock(server.m);
        return !server.closed.empty();
    }));
}

TEST_F(DbusNotificationsTest, TheManagerClearsWhatAnEarlierRunShowedOnTheSameService) {
    server.Start(bus.address);
    World world;
    world.Add<INotificationService>(
        std::unique_ptr<INotificationService>(DbusNotifications::Connect(bus.address)));
    auto* manager = world.CreateObject("Notify")->AddComponent<NimbSystemNotifyManager>();
    world.Step(0.016f);
    manager->CreateNotification(0, "A", "", "a", "", 0);
    // Steps the world up to 200 times with 5 ms pauses, about a second, until the manager has
    // stored what it showed. The assertion after the loop tells success from running out of tries.
    for (int i = 0;
         i < 200 && world.Get<PreferenceStore>().GetString(NimbSystemNotifyManager::kShownKey, "").empty();
         ++i) {
        world.Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(world.Get<PreferenceStore>().GetString(NimbSystemNotifyManager::kShownKey, "").empty());
    // The next run of the game.
    GameObject::Destroy(manager->gameObject());
    world.Step(0.016f);
    // The world keeps its preference store and its bus connection, so this second manager meets
    // the record left under kShownKey.
    world.CreateObject("Notify")->AddComponent<NimbSystemNotifyManager>();
    world.Step(0.016f);
    auto& service = world.Get<INotificationService>();
    ASSERT_TRUE(PollUntil(service, [&] {
        std::lock_guard lock(server.m);
        return !server.closed.empty();
    }));
    std::lock_guard lock(server.m);
    // Exactly one close, for the id the first manager's notification was given.
    EXPECT_EQ(server.closed, std::vector<uint32_t>{100});
}

}  // namespace zavrik
