/*
 * Computes the blind-box rules as plain functions that keep no state between calls.
 * ScoreBlindBoxBoard turns a board into scoring steps and leftovers, BlindBoxMilestone raises the
 * caller's target in place, and ComputeBlindBoxResults turns the final tally into payouts, with
 * pointers into its own sorted copy.
 */
#include "screens/BlindBoxRules.h"

#include <algorithm>
#include <limits>

namespace zavrik {

BlindBoxScoring ScoreBlindBoxBoard(const BlindBoxConfig& config, const std::vector<int32_t>& board,
                                   int32_t wishId) {
    BlindBoxScoring out;
    // With normal kinds, board {5, 7, 5, 5} and wish 9, the order is 5, 7. Kind 5 sits at 0, 2 and
    // 3, so 0 and 2 pair up and 3 is left over; 7 leaves 1. The leftovers 3, 1 are sorted to 1, 3
    // at the end.
    std::vector<int32_t> order;
    for (int32_t kind : board)
        if (std::find(order.begin(), order.end(), kind) == order.end()) order.push_back(kind);
    for (int32_t kind : order) {
        std::vector<size_t> group;
        for (size_t i = 0; i < board.size(); ++i)
            if (board[i] == kind) group.push_back(i);
        const BlindBoxWishConfig* k = config.FindKind(kind);
        const bool special = k && k->special;
        if (special || kind == wishId) {
            for (size_t i : group) {
                BlindBoxScoreStep s{{i}, kind, 1, 1, config.bonusChestNormal};
                // A special figure moves the progress bar by as much as it earns in boxes, but
                // still counts once in the tally. This also holds when it is the wished kind.
                if (special) s.progress = s.boxes = config.bonusChestSpecial;
                out.steps.push_back(s);
            }
            continue;
        }
        // A pair adds 2 to the tally but only 1 to the progress.
        for (size_t p = 0; p + 1 < group.size(); p += 2)
            out.steps.push_back({{group[p], group[p + 1]}, kind, 1, 2, config.bonusChestNormal});
        if (group.size() % 2 == 1) out.remaining.push_back(group.back());
    }
    std::sort(out.remaining.begin(), out.remaining.end());
    for (const BlindBoxScoreStep& s : out.steps) out.extraBoxes += s.boxes;
    return out;
}

int32_t BlindBoxMilestone(int32_t progress, int32_t& target, Random& random) {
    // A target of 0 would stay 0 when doubled and grant boxes at every check, so it never pays.
    if (target <= 0 || progress < target) return 0;
    // One call doubles once: progress 50 with target 20 gives 40, and a second call pays again and
    // gives 80. Beyond half the 32-bit maximum the target stops at the maximum instead of
    // overflowing.
    target =
        target > std::numeric_limits<int32_t>::max() / 2 ? std::numeric_limits<int32_t>::max() : target * 2;
    return random.Range(1, 4);
}

BlindBoxResults ComputeBlindBoxResults(const BlindBoxConfig& config, const std::vector<BlindBoxCount>& tally,
                                       int32_t wishId) {
    BlindBoxResults r;
    // The copy is sorted before any pointer is taken; reordering or resizing it later would break
    // specials, wish and others.
    r.sorted = tally;
    std::stable_sort(r.sorted.begin(), r.sorted.end(),
                     [](const BlindBoxCount& a, const BlindBoxCount& b) { return a.count < b.count; });
    for (const BlindBoxCount& c : r.sorted) {
        const BlindBoxWishConfig* k = config.FindKind(c.id);
        // A negative count pays nothing, and the 64-bit type keeps the gold products from
        // overflowing 32 bits.
        const int64_t n = std::max(c.count, 0);
        r.total += n;
        // Tested before the wish, so a wished special kind is paid as special and wish stays null.
        if (k && k->special) {
            r.gold += n * config.goldRewardSpecial;
            r.specials.push_back(&c);
        } else if (c.id == wishId) {
            r.gold += n * config.goldRewardWish;
            r.wish = &c;
        } else {
            r.gold += n * config.goldRewardNormal;
            r.others.push_back(&c);
        }
    }
    return r;
}

std::vector<const BlindBoxCount*> BlindBoxResults::Cells() const {
    std::vector<const BlindBoxCount*> out = specials;
    if (wish) out.push_back(wish);
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

}  // namespace zavrik
