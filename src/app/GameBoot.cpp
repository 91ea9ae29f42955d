#include "app/GameBoot.h"

#include <memory>

#include "battle/GamePlayData.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"

namespace zavrik {
namespace {

// Keeps the tuning table alive as long as the services object.
struct TuningTable : Behaviour {
    GamePlayData data;
};

}  // namespace

bool BootGame(World& world, std::string& error) {
    std::unique_ptr<GamePlayData> data;
    try {
        data = std::make_unique<GamePlayData>(GamePlayData::LoadShipped());
    } catch (const DataError& e) {
        error = std::string("The game data is broken and the game cannot start:\n") + e.what();
        return false;
    }
    GameObject* services = world.CreateObject("Services");
    world.DontDestroyOnLoad(services);
    auto* table = services->AddComponent<TuningTable>();
    table->data = std::move(*data);
    auto* db = services->AddComponent<DatabaseController>();
    db->SetGamePlayData(&table->data);
    return true;
}

}  // namespace zavrik
