#pragma once
// The rank ladder of named opponents, built from a text table with one opponent per line:
// "name,country,point". The text lists the weakest opponent first; `datas` holds the best first, so
// the ladder rank of datas[i] is i + 1. Held in memory only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Resources.h"

namespace zavrik {

struct RankItem {
    int32_t point = 0;  // the opponent's kill total
    std::string name;
    std::string country;  // two-letter code
    int32_t rankPos = 0;  // set when the entry is picked at random
};

struct RankData {
    std::vector<RankItem> datas;

    // Builds the ladder from the table text. Line ends may be "\n" or "\r\n"; a final line end is
    // allowed. A line that is not two non-empty fields and a decimal integer, separated by ",", is
    // skipped and logged with its line number.
    static RankData Parse(std::string_view text);
    // Every problem of a table text, each naming the file and the line: lines that are not
    // "name,country,point", empty lines, points that fall from one line to the next (the table goes
    // from the weakest opponent to the strongest), fewer than kMinEntries opponents.
    static std::vector<std::string> Check(std::string_view text, std::string_view fileName);
    // The ladder screen reads the six best entries.
    static constexpr size_t kMinEntries = 6;
    // Reads the table file; an unreadable file gives an empty ladder (logged).
    static RankData LoadFile(const std::string& path);
    // The shipped table, assets/data/rank.txt.
    // The shipped ladder file under the asset roots (empty when it is missing).
    static std::string ShippedPath(const Resources& resources = Resources());
};

}  // namespace zavrik
