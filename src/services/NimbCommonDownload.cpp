/*
 * Fetches a picture as a coroutine: it asks the current world's HTTP client for the address,
 * suspends until the request is done, decodes a successful body and passes the outcome to the
 * callback. A missing client, a failed request and an undecodable body all leave the texture
 * empty, so they meet at the one callback call at the end.
 */
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/NimbCommon.h"

namespace zavrik {

Routine NimbCommon::DownloadImageFromURL(std::string url,
                                         std::function<void(std::optional<Texture2D>)> action) {
    std::optional<Texture2D> texture;
    World* world = World::CurrentOrNull();
    if (HttpClient* http = world ? world->Find<HttpClient>() : nullptr) {
        // The handle lives in this routine's frame: a routine stopped with its owner cancels it.
        HttpRequestHandle request = http->Get(url);
        co_await WaitUntil([&request] { return request.IsDone(); });
        const HttpResponse& r = request.Result();
        if (r.IsSuccess())
            texture = Texture2D::Decode(r.body);
        else
            log::Warn("[DownloadImageFromURL] {}: {}", url,
                      r.error.empty() ? "status " + std::to_string(r.status) : r.error);
    } else {
        log::Warn("[DownloadImageFromURL] no HTTP client; {} not fetched", url);
    }
    log::Info("texture != null {}", texture ? "True" : "False");
    if (action) action(std::move(texture));
}

}  // namespace zavrik
