/*
 * Tells a caller whether the internet can be reached, asking the device's interfaces first and
 * then a set of sites in parallel. CheckConnection answers at once when the device is offline or
 * there is nothing further to ask; otherwise it stores a Check in checks_ and sends the requests,
 * whose replies go to OnSiteDone. That method settles the Check on the first good reply or on the
 * last failure. Settled entries stay in checks_ until a later CheckConnection prunes them.
 */
#include "services/NimbNetworkManager.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"

namespace zavrik {

// One check: its answer, and the site requests it still waits for.
struct NimbNetworkManager::Check {
    CompleteMethod completeMethod;
    std::vector<HttpRequestHandle> tests;
    // Set to the number of sites before the first request goes out, then lowered once for each
    // reply or cancellation.
    int32_t outstanding = 0;
    bool answered = false;
};

NimbNetworkManager::NimbNetworkManager(World* world) : deviceHasNetwork(&AnyInterfaceUp), world_(world) {}

// Defined here because destroying checks_ needs the complete Check type, which the header only
// declares.
NimbNetworkManager::~NimbNetworkManager() = default;

NimbNetworkManager& NimbNetworkManager::Instance() {
    return World::Current().Get<NimbNetworkManager>();
}

std::unique_ptr<NimbNetworkManager> NimbNetworkManager::CreateDefault(World& world) {
    return std::make_unique<NimbNetworkManager>(&world);
}

bool NimbNetworkManager::AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // The list cannot be read: better to let the player on than to lock the game.
        log::Warn("the network interfaces cannot be listed; the network is taken to be up");
        return true;
    }
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // Loopback is left out because it is normally up even on an offline device and would make
        // the answer true.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

int32_t NimbNetworkManager::availableServers() const {
    int32_t n = 0;
    for (const auto& c : checks_) n += c->outstanding;
    return n;
}

void NimbNetworkManager::Prune() {
    checks_.remove_if([](const std::unique_ptr<Check>& c) { return c->answered && c->outstanding == 0; });
}

void NimbNetworkManager::CheckConnection(CompleteMethod completeMethod) {
    Prune();
    if (deviceHasNetwork && !deviceHasNetwork()) {
        if (completeMethod) completeMethod(ConnectionResult::NetorkCardDisabled);
        return;
    }
    HttpClient* http = world_ ? world_->Find<HttpClient>() : nullptr;
    if (websitesToPing.empty() || !http) {
        if (!websitesToPing.empty()) log::Warn("no HTTP client: the connectivity check asks the device only");
        if (completeMethod) completeMethod(ConnectionResult::Working);
        return;
    }
    auto& check = *checks_.emplace_back(std::make_unique<Check>());
    check.completeMethod = std::move(completeMethod);
    check.outstanding = static_cast<int32_t>(websitesToPing.size());
    check.tests.reserve(websitesToPing.size());
    for (size_t i = 0; i < websitesToPing.size(); ++i) {
        // The check outlives its requests: destroying it (or the manager) cancels them, and a
        // cancelled request never calls back.
        Check* c = &check;
        check.tests.push_back(http->Get(
            websitesToPing[i], {},
            [this, c, i](const HttpResponse& r) { OnSiteDone(*c, i, r.HasReply() && r.status < 400); },
            siteTimeoutSeconds));
    }
}

void NimbNetworkManager::OnSiteDone(Check& check, size_t site, bool reached) {
    --check.outstanding;
    if (check.answered) return;
    if (reached) {
        // With three sites where 0 has failed (outstanding 2) and 1 now replies (outstanding 1),
        // the loop skips both and cancels 2, leaving 0. Finished requests must be skipped because
        // their own replies already lowered the count.
        check.answered = true;
        for (size_t i = 0; i < check.tests.size(); ++i) {
            if (i == site || check.tests[i].IsDone()) continue;
            check.tests[i].Cancel();
            --check.outstanding;
        }
        // The answer may start another check; this one is not touched after it.
        CompleteMethod done = std::move(check.completeMethod);
        // Called from a local because a CheckConnection made inside it prunes this Check, which
        // would destroy a member function object while it runs.
        if (done) done(ConnectionResult::Working);
        return;
    }
    if (check.outstanding == 0) {
        check.answered = true;
        CompleteMethod done = std::move(check.completeMethod);
        if (done) done(ConnectionResult::CannotReachWebsite);
    }
}

}  // namespace zavrik
