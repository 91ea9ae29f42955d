#pragma once
// One row of the rank ladder: flag, "#rank", name and kill total.

#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class UILRankItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILRankItem)

    Image* imgCountry = nullptr;
    Text* txtRank = nullptr;
    Text* txtName = nullptr;
    Text* txtScore = nullptr;

    // Finds the row's widgets below its object.
    void Bind();
    void Load(const std::string& countryCode, const std::string& name, int32_t rank, double point);
};

}  // namespace zavrik
