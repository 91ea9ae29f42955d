/*
 * Turns one event record into one line of JSON text and appends it to a log file, which is opened
 * and closed again on each call.
 */
#include "publisher/EventLines.h"

#include <fstream>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "services/FileHelper.h"

namespace zavrik::Tovra {

bool AppendEventLine(std::string_view fileName, const nlohmann::ordered_json& record) {
    nlohmann::ordered_json line;
    line["time"] = World::Current().Get<IWallClock>().UtcNow().Format("yyyy-MM-ddTHH:mm:ss.fffZ");
    // Copying the fields after "time" keeps the time first, since ordered_json holds insertion
    // order.
    for (auto& [k, v] : record.items()) line[k] = v;
    const std::string path = FileHelper::GetPath(fileName);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // Invalid UTF-8 in a text is replaced rather than stopping the write.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushing here lets the check below see a write error that would otherwise still sit in the
    // buffer.
    out.flush();
    if (!out) {
        log::Warn("{}: the event could not be written", path);
        return false;
    }
    return true;
}

}  // namespace zavrik::Tovra
