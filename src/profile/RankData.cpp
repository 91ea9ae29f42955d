/*
 * Turns the opponent table's text into a ladder and, separately, reports what is wrong with such a
 * text. LoadFile reads a file and hands its text to Parse; Check works on text directly and builds
 * no ladder. Parse and Check share one line walk and one line parser, so they agree on which lines
 * are entries and on how lines are numbered. No state is kept between calls.
 */
#include "profile/RankData.h"

#include "engine/Resources.h"

#include <charconv>

#include "engine/Files.h"
#include "engine/Log.h"

namespace zavrik {
namespace {

// Splits "name,country,point"; false when the line is not exactly that.
bool ParseLine(std::string_view line, RankItem& item) {
    // For "Ann,US,120" c1 is 3 and c2 is 6. Without a first comma, c1's npos is passed on to c2,
    // so one test covers both missing commas.
    size_t c1 = line.find(',');
    size_t c2 = c1 == std::string_view::npos ? c1 : line.find(',', c1 + 1);
    if (c2 == std::string_view::npos || line.find(',', c2 + 1) != std::string_view::npos) return false;
    item.name = std::string(line.substr(0, c1));
    item.country = std::string(line.substr(c1 + 1, c2 - c1 - 1));
    std::string_view point = line.substr(c2 + 1);
    auto res = std::from_chars(point.data(), point.data() + point.size(), item.point);
    // from_chars stops at the first character it cannot use, so "12x" succeeds with ptr before the
    // x; comparing ptr with the end rejects it. On false, item may be partly filled and must be
    // dropped.
    return !item.name.empty() && !item.country.empty() && !point.empty() && res.ec == std::errc() &&
           res.ptr == point.data() + point.size();
}

// Calls f(lineNumber, line) for every line; a final line end does not start another line.
template <typename F>
void ForEachLine(std::string_view text, F f) {
    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        bool last = end == std::string_view::npos;
        std::string_view line = text.substr(pos, last ? std::string_view::npos : end - pos);
        ++lineNo;
        pos = last ? text.size() + 1 : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() && last) break;
        f(lineNo, line);
    }
}

}  // namespace

std::vector<std::string> RankData::Check(std::string_view text, std::string_view fileName) {
    std::vector<std::string> problems;
    std::string file(fileName);
    size_t count = 0;
    int32_t lastPoint = 0;
    int lastLine = 0;
    ForEachLine(text, [&](int lineNo, std::string_view line) {
        RankItem item;
        if (line.empty()) {
            problems.push_back(file + ": line " + std::to_string(lineNo) + ": empty line");
            return;
        }
        if (!ParseLine(line, item)) {
            problems.push_back(file + ": line " + std::to_string(lineNo) +
                               ": expected name,country,point but found \"" + std::string(line) + "\"");
            return;
        }
        // Only lines that parsed are compared, and lastPoint moves on even after a fall: 10, 5, 7
        // reports the 5 but not the 7. The count test keeps a negative first point from being
        // compared with the initial 0.
        if (count > 0 && item.point < lastPoint)
            problems.push_back(file + ": line " + std::to_string(lineNo) + ": point " +
                               std::to_string(item.point) + " is below line " + std::to_string(lastLine) +
                               "'s " + std::to_string(lastPoint) +
                               " (the table goes from the weakest opponent to the strongest)");
        ++count;
        lastPoint = item.point;
        lastLine = lineNo;
    });
    if (count < kMinEntries)
        problems.push_back(file + ": holds " + std::to_string(count) +
                           " opponents; the ladder needs at least " + std::to_string(kMinEntries));
    return problems;
}

RankData RankData::Parse(std::string_view text) {
    std::vector<RankItem> weakestFirst;
    ForEachLine(text, [&](int lineNo, std::string_view line) {
        RankItem item;
        if (!ParseLine(line, item)) {
            log::Warn("[RankData] line {} skipped: expected name,country,point but found \"{}\"", lineNo,
                      line);
            return;
        }
        weakestFirst.push_back(std::move(item));
    });
    RankData rank;
    // File points 10, 20, 30 become 30, 20, 10. Nothing is sorted by point, so best-first order
    // rests on the order of the lines.
    rank.datas.assign(std::make_move_iterator(weakestFirst.rbegin()),
                      std::make_move_iterator(weakestFirst.rend()));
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

std::string RankData::ShippedPath(const Resources& resources) {
    return resources.Resolve("Data/rank", {".txt"}).value_or("");
}

}  // namespace zavrik
