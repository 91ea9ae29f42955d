#pragma once
// The dinosaur model pools: one pool per character id, each copying a template that wears that
// model, filled when the scene starts and grown on demand.

#include <cstdint>
#include <map>
#include <vector>

#include "services/NimbObjectPoolManager.h"

namespace zavrik {

class SubCharactor;

class DinoController : public Behaviour {
  public:
    static constexpr const char* PREFIX_RESOURCE = "Zavrik/Zavrik";

    float modelScale = 0.01f;  // given to every template (world units per model unit)
    int32_t amountPerId = 2;

    // A pool for every enemy model id without one.
    void InitDinoPools(const std::vector<int32_t>& dinoIds);
    // The pool of `dinoID` (raised to at least 1000) with `amount` models made in advance. An id the
    // model library does not know wears model 1001.
    void InitItemPool(int32_t dinoID, int32_t amount);
    // One model of `dinoID`, made ready under this controller; a pool of two is made when missing.
    SubCharactor* BorrowDino(int32_t dinoID);
    // Gives the model a random colour variant for its next use and returns it to its pool.
    void GiveBackDino(SubCharactor* model);
    void DestroyDinoPool(int32_t /*dinoID*/) {}

    const std::map<int32_t, NimbObjectPoolManager*>& pools() const { return dinoPools_; }

  private:
    std::map<int32_t, NimbObjectPoolManager*> dinoPools_;
};

}  // namespace zavrik
