#pragma once
// The model gallery: every species and the boss in every clip and colour variant, plus the special
// looks and the grey look, animating side by side on a grid sized to the screen, for reviewing the art.

#include <memory>
#include <string>
#include <vector>

#include "anim/ModelInstance.h"
#include "anim/ModelLibrary.h"
#include "engine/Render.h"

namespace zavrik::anim {

struct GalleryOptions {
    bool specialLooks = true;  // each species in each special look (Idle, variant 0)
    bool greyLook = true;      // each species grey (Idle), as the locked showcase draws it
    bool labels = true;        // a caption under each cell (model; clip and variant), when it fits
    float holdSeconds = 0.8f;  // one-shot clips restart after holding their last pose this long
};

class Gallery {
  public:
    struct Cell {
        const Model* model = nullptr;
        std::string clip;
        int variant = 0;
        bool grey = false;
        bool loop = true;
        std::unique_ptr<ModelInstance> instance;
        float hold = 0;
        Bounds fit;  // model-space box the cell scales to: the layout box and the whole of this clip
        float x = 0, y = 0, w = 0, h = 0;  // last layout, screen pixels
    };

    explicit Gallery(const ModelLibrary& library, GalleryOptions options = {});

    // Advances every cell's clip.
    void Update(float dt);
    // Lays the cells out on the grid that best fills `screen` (pixels, top-left origin) and appends
    // them to `list` on `layer`: a tinted background per model, the posed model (clipped to its cell)
    // and its caption.
    void Draw(DrawList& list, Vec2 screen, int32_t layer = 0);

    const std::vector<Cell>& cells() const { return cells_; }
    // Distinct models shown (each species and the boss once, however many cells they fill).
    int ModelCount() const;
    // Grid of the last Draw.
    int columns() const { return columns_; }
    int rows() const { return rows_; }

  private:
    void AddCell(const Model* model, const std::string& clip, int variant, bool grey);
    void Layout(Vec2 screen);
    static void AddCaption(DrawList& list, int32_t layer, const Cell& c, float band);

    GalleryOptions options_;
    std::vector<Cell> cells_;
    int columns_ = 0, rows_ = 0;
    Vec2 laidOut_{-1, -1};
};

}  // namespace zavrik::anim
