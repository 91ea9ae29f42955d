#pragma once
// The blind-box board's rules without its pictures: how a batch of released figures is scored, how
// the progress target grows, and what the results pay. The screens play these out with their
// animations; the tests check them directly.

#include <cstdint>
#include <vector>

#include "battle/data/BlindBoxConfig.h"
#include "engine/Random.h"
#include "profile/BlindBoxCount.h"

namespace zavrik {

// One scoring beat: the figures (board indices) that leave the board together and what they earn.
struct BlindBoxScoreStep {
    std::vector<size_t> figures;
    int32_t kindId = 0;
    int32_t progress = 0;  // added to the progress bar
    int32_t tally = 0;     // added to the kind's count
    int32_t boxes = 0;     // extra boxes earned (also the floating count)
};

struct BlindBoxScoring {
    std::vector<BlindBoxScoreStep> steps;
    std::vector<size_t> remaining;  // board indices that stay for a later batch, in board order
    int32_t extraBoxes = 0;         // sum of the steps' boxes
};

// Scores the figures on the board (their kind ids, in board order) for a game wishing `wishId`.
// Kinds are taken in order of first appearance; special and wished figures score one by one, any
// other kind in pairs, an odd one out staying on the board. Figures of a kind the configuration
// does not know score as normal ones.
BlindBoxScoring ScoreBlindBoxBoard(const BlindBoxConfig& config, const std::vector<int32_t>& board,
                                   int32_t wishId);

// The progress milestone after a check: when `progress` reached `target`, the target doubles and
// 1 to 3 boxes are granted (returned); otherwise 0.
int32_t BlindBoxMilestone(int32_t progress, int32_t& target, Random& random);

// What the results screen shows and pays for a game's tally.
// The pointers lead into `sorted`: the record moves but is never copied.
struct BlindBoxResults {
    BlindBoxResults() = default;
    BlindBoxResults(BlindBoxResults&&) = default;
    BlindBoxResults& operator=(BlindBoxResults&&) = default;
    BlindBoxResults(const BlindBoxResults&) = delete;
    BlindBoxResults& operator=(const BlindBoxResults&) = delete;

    std::vector<BlindBoxCount> sorted;  // the tally by count, ascending (ties keep their order)
    int64_t gold = 0;
    int64_t total = 0;                           // figures collected
    std::vector<const BlindBoxCount*> specials;  // the special kinds, in sorted order
    const BlindBoxCount* wish = nullptr;
    std::vector<const BlindBoxCount*> others;  // the rest, in sorted order
    // Every entry in the order of the result cells: the special kinds, the wish, the others.
    std::vector<const BlindBoxCount*> Cells() const;
};
BlindBoxResults ComputeBlindBoxResults(const BlindBoxConfig& config, const std::vector<BlindBoxCount>& tally,
                                       int32_t wishId);

}  // namespace zavrik
