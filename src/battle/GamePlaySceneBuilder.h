#pragma once
// Builds the game scene "GamePlay" from its data file: the controller, the model pools, the pools of
// enemies, coins, experience pickups and effects with their templates, the player's dinosaur, the
// steering pad, the flying coins and the ground.

#include <string>

#include "battle/GamePlayScene.h"
#include "engine/World.h"

namespace zavrik {

class GamePlayController;

// Reads Data/gameplay_scene through the world's resources, checks that the field can be laid out
// under the world's camera and builds the scene. Null with `error` (naming the file and field, or
// the marker that misses the ground) when it cannot; nothing is built then. The world needs its
// tuning table (GamePlayData) and, for the profile, a DatabaseController.
GamePlayController* BuildGamePlayScene(World& world, std::string& error);
GamePlayController* BuildGamePlayScene(World& world, const GamePlaySceneData& scene, std::string& error);

}  // namespace zavrik
