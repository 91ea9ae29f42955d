#include "profile/RankData.h"

#include <charconv>

#include "engine/Files.h"
#include "engine/Log.h"

namespace zavrik {

RankData RankData::Parse(std::string_view text) {
    RankData rank;
    std::vector<RankItem> weakestFirst;
    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        bool last = end == std::string_view::npos;
        std::string_view line = text.substr(pos, last ? std::string_view::npos : end - pos);
        ++lineNo;
        pos = last ? text.size() + 1 : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() && last) break;  // the end of a text with a final line end

        size_t c1 = line.find(',');
        size_t c2 = c1 == std::string_view::npos ? c1 : line.find(',', c1 + 1);
        bool ok = c2 != std::string_view::npos && line.find(',', c2 + 1) == std::string_view::npos;
        RankItem item;
        if (ok) {
            item.name = std::string(line.substr(0, c1));
            item.country = std::string(line.substr(c1 + 1, c2 - c1 - 1));
            std::string_view point = line.substr(c2 + 1);
            auto res = std::from_chars(point.data(), point.data() + point.size(), item.point);
            ok = !item.name.empty() && !item.country.empty() && !point.empty() && res.ec == std::errc() &&
                 res.ptr == point.data() + point.size();
        }
        if (!ok) {
            log::Warn("[RankData] line {} skipped: expected name,country,point but found \"{}\"", lineNo, line);
            continue;
        }
        weakestFirst.push_back(std::move(item));
    }
    rank.datas.assign(std::make_move_iterator(weakestFirst.rbegin()), std::make_move_iterator(weakestFirst.rend()));
    return rank;
}

RankData RankData::LoadFile(const std::string& path) {
    std::optional<std::string> text = files::ReadAll(path);
    if (!text) {
        log::Error("[RankData] cannot read the ladder {}", path);
        return {};
    }
    return Parse(*text);
}

std::string RankData::ShippedPath() { return std::string(ZAVRIK_ASSET_DIR) + "/data/rank.txt"; }

}  // namespace zavrik
