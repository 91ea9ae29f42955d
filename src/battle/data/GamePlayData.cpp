/*
 * Computes level-dependent quantities of a run from the numbers of the tuning table and makes its
 * random choices of spawns and bonuses. Levels, counts and the random source come in as arguments,
 * so the run's state stays with the caller; SetFrenzyList is the one method here that changes the
 * table. Row and id lookups scan in order and take the first match, which makes row order matter
 * when ranges overlap. GetExpRequire builds on GetEnemyPoint and GetKillRequire, so a change to
 * either also shifts the experience needed.
 */
#include "battle/data/GamePlayData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Math.h"

namespace zavrik {
namespace {

// A whole-number text of `v`, halves rounded away from zero ("F0").
std::string FormatWhole(float v) {
    double r = std::round(static_cast<double>(v));
    if (r == 0) r = 0;  // no "-0"
    // The largest float has 39 digits before the point, so 64 characters hold any finite value
    // with its sign.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
    return std::string(buf, res.ptr);
}

// Needs a positive `n`. C++ gives -1 % 5 as -1, which becomes 4 here, so enemy level 0 picks the
// last model instead of indexing below the list.
int32_t FloorMod(int32_t a, int32_t n) {
    int32_t m = a % n;
    return m < 0 ? m + n : m;
}

// Division truncates toward zero, so -1 / 5 is 0; the correction makes it -1 and keeps the loop
// number consistent with FloorMod.
int32_t FloorDiv(int32_t a, int32_t n) {
    int32_t q = a / n;
    return (a % n != 0 && (a < 0) != (n < 0)) ? q - 1 : q;
}

}  // namespace

std::string DataBonusRate::GetDesc() const {
    if (time <= 0) return desc;
    const std::string value = FormatWhole(time);
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t hit = desc.find("{0}", pos);
        if (hit == std::string::npos) break;
        out.append(desc, pos, hit - pos);
        out += value;
        // Skips the three characters of "{0}". The search goes on in `desc`, not in the output.
        pos = hit + 3;
    }
    out.append(desc, pos, std::string::npos);
    return out;
}

float DataTree::At(const std::vector<float>& list, int32_t index) {
    if (list.empty()) return 0;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return list.back();
    return list[static_cast<size_t>(index)];
}

double GamePlayData::GetEnemyPoint(int32_t enemyLV, int32_t streakCount) const {
    // The streak factor is a single-precision value, the rest is double.
    float streak = 1.0f + streakGrowth * static_cast<float>(streakCount);
    double p = std::pow(static_cast<double>(mPoint), static_cast<double>(enemyLV - 1)) *
               static_cast<double>(startPoint) * static_cast<double>(streak);
    return std::floor(p);
}

// Levels below 1 count as level 1, and the final max stops a growth below 1 from lowering the
// gold. Roll 3 with growth 1.5 at level 3 gives 3 x 2.25 = 6.75, so 6.
int32_t GamePlayData::GetKillGold(int32_t enemyLV, int32_t roll) const {
    double g =
        std::floor(static_cast<double>(roll) *
                   std::pow(static_cast<double>(goldGrowth), static_cast<double>(std::max(0, enemyLV - 1))));
    return std::max(roll, SaturatingToInt32(g));
}

int32_t GamePlayData::GetKillRequire(int32_t playerLV) const {
    double k = std::pow(static_cast<double>(playerLV - 1), static_cast<double>(kKill)) *
                   static_cast<double>(growthKill) +
               static_cast<double>(startKill);
    // Saturating before the cap matters: a huge power would not fit the 32-bit conversion.
    return std::min(SaturatingToInt32(std::floor(k)), killRequireMax);
}

double GamePlayData::GetExpRequire(int32_t enemyLV, int32_t playerLV) const {
    return GetEnemyPoint(enemyLV, 0) * static_cast<double>(GetKillRequire(playerLV));
}

float GamePlayData::GetTimeSpwanNext(int32_t playerLV, Random& random) const {
    for (const DataByPlayerLv& row : listT)
        if (row.IsOK(playerLV)) return row.value + random.Range(dTmin, dTmax);
    return 1.0f;
}

int32_t GamePlayData::GetEnemyLevelSpwam(int32_t playerLV, float timeFreenzy, Random& random) const {
    const DataByPlayerLv* row = nullptr;
    for (const DataByPlayerLv& r : listK)
        if (r.IsOK(playerLV)) {
            row = &r;
            break;
        }
    if (!row) return playerLV;
    // The row's percentage applies in full when the countdown equals tFrenzy and falls to three
    // quarters at 0. A row of 80 goes from 80 to 60, so higher-level enemies become likelier as
    // the frenzy nears.
    float threshold = row->value * (timeFreenzy * 0.25f / tFrenzy + 0.75f);
    float r = random.Range(0.0f, 100.0f);
    if (r <= threshold) return std::max(1, playerLV + random.Range(-2, 1));
    return playerLV + random.Range(1, 6);
}

int32_t GamePlayData::GetEnemyIdByLevel(int32_t enemyLV) const {
    if (enemyIDs.empty()) return 0;
    int32_t n = static_cast<int32_t>(enemyIDs.size());
    return enemyIDs[static_cast<size_t>(FloorMod(enemyLV - 1, n))];
}

int32_t GamePlayData::GetEnemyLoopNumber(int32_t enemyLV) const {
    if (enemyIDs.empty()) return 0;
    return FloorDiv(enemyLV - 1, static_cast<int32_t>(enemyIDs.size()));
}

const DataBonusRate* GamePlayData::GetBonusType(bool isHeartMax, BonusType curBonusType,
                                                Random& random) const {
    // At most a handful of rows: a fixed buffer keeps the choice free of heap allocation.
    constexpr size_t kMaxCandidates = 32;
    const DataBonusRate* candidates[kMaxCandidates];
    size_t n = 0;
    float sum = 0;
    for (const DataBonusRate& row : bonusRates) {
        if (curBonusType != BonusType::NONE && row.time > 0) continue;
        if (isHeartMax && row.bonusType == BonusType::HEART) continue;
        // Rows beyond the buffer are left out of `sum` too, so the roll covers just the stored
        // candidates.
        if (n == kMaxCandidates) break;
        candidates[n++] = &row;
        sum += row.rate;
    }
    float r = random.Range(0.0f, sum);
    float running = 0;
    for (size_t i = 0; i < n; ++i) {
        running += candidates[i]->rate;
        // With rates 1 and 3 a roll of 0.5 takes the first row and 2 the second. Without
        // candidates nothing is below the sum of 0, and the result is null.
        if (r < running) return candidates[i];
    }
    return nullptr;
}

const DataBonusRate* GamePlayData::GetBonusType(BonusType bonusType) const {
    for (const DataBonusRate& row : bonusRates)
        if (row.bonusType == bonusType) return &row;
    return nullptr;
}

const DataCharactor* GamePlayData::GetCharactorDataById(int32_t id) const {
    for (const DataCharactor& c : dataChars)
        if (c.id == id) return &c;
    return nullptr;
}

float GamePlayData::GetStreakTime(int32_t streakCount) const {
    // The first kill gets streakTStart and each further one streakTGround less, down to
    // streakTMin. From 5 with steps of 0.5, the third kill gets 4.
    return std::max(streakTMin, streakTStart - streakTGround * static_cast<float>(streakCount - 1));
}

void GamePlayData::SetFrenzyList(std::string_view frenzyList) {
    if (frenzyList.empty()) return;
    // Pieces are collected apart and moved in at the end, so a bad piece late in the text cannot
    // leave a half-replaced rotation.
    std::vector<FrenzyType> parsed;
    size_t pos = 0;
    while (true) {
        size_t comma = frenzyList.find(',', pos);
        std::string_view piece =
            frenzyList.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        // A decimal integer with optional surrounding white space and an optional sign.
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
        while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
        // from_chars does not accept a plus sign, so it is removed first. "+-3" keeps its plus and
        // is refused.
        if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-') piece.remove_prefix(1);
        int32_t value = 0;
        auto res = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Comparing the end pointer refuses trailing characters, as in "3x". A trailing comma
        // yields an empty piece and rejects the whole text.
        if (piece.empty() || res.ec != std::errc() || res.ptr != piece.data() + piece.size()) return;
        parsed.push_back(static_cast<FrenzyType>(value));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    frenzies = std::move(parsed);
}

}  // namespace zavrik
