/*
 * Shows models side by side, one cell for each combination of model, clip and variant, each with
 * its own instance. The constructor adds cells in an order that keeps a model's variants together,
 * and Draw relies on that order to tint them as groups. Update steps the instances and replays
 * finished one-shot clips after a pause. Draw redoes the grid when the screen size differs from
 * the last one laid out.
 */
#include "anim/Gallery.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zavrik::anim {

namespace {
const char* const kSpeciesClips[] = {"Idle", "Run", "Attack", "Die"};
const char* const kBossClips[] = {"Idle", "Appear", "Run", "PreAttack", "Attack", "Stun", "Die"};

constexpr float kCaptionShare = 0.2f;  // of a cell's height, when captions are on
constexpr float kGlyphWidth = 0.62f;   // rough advance of a caption glyph, in font sizes
constexpr float kSmallestFont = 6.0f;
constexpr float kMargin = 0.06f;

Color CellBackground(int group) {
    static const Color kTones[] = {
        {0.93f, 0.96f, 0.90f}, {0.90f, 0.94f, 0.97f}, {0.97f, 0.93f, 0.89f}, {0.95f, 0.91f, 0.96f}};
    return kTones[size_t(group) % std::size(kTones)];
}
}  // namespace

// Two short lines under the model: its species, then the look, clip and variant. Each line is shrunk
// to fit the cell's width, shortened with a full stop when even the smallest size is too wide, and left
// out when the cell is too small for any caption.
void Gallery::AddCaption(DrawList& list, int32_t layer, const Cell& c, float band) {
    std::string species = c.model->name;
    const std::string& look = c.model->look;
    bool special = !look.empty() && look != "Normal";
    // The look already appears on the second line, so it is cut from the name: a model "Fox
    // Golden" with look "Golden" shows as "Fox". The size test makes sure some of the name
    // remains.
    if (special && species.size() > look.size() + 1 && species.ends_with(" " + look))
        species.resize(species.size() - look.size() - 1);
    std::string lines[2] = {species, (special ? look + " " : std::string()) + c.clip +
                                         (c.grey ? " grey" : " " + std::to_string(c.variant))};
    float lineH = band / 2;
    for (int i = 0; i < 2; ++i) {
        std::string& text = lines[i];
        float width = c.w * 0.94f;
        float cap = std::min(13.0f, lineH * 0.9f);
        if (cap < kSmallestFont) continue;
        // The font size at which the text just fills the width. It reads `text` by reference, so
        // the call after shortening uses the new length. A width of 94 and 20 characters give
        // about 7.6.
        auto fit = [&] { return width / (kGlyphWidth * float(std::max<size_t>(1, text.size()))); };
        if (fit() < kSmallestFont) {
            // The number of characters that fit at the smallest size. A width of 60 gives 16: 15
            // characters and the full stop. Below 4 the line would say too little and is dropped.
            auto keep = static_cast<size_t>(width / (kGlyphWidth * kSmallestFont));
            if (keep < 4) continue;
            text.resize(keep - 1);
            text += '.';
        }
        TextRun t;
        t.text = text;
        t.fontSize = std::min(cap, fit());
        t.color = Color(0.25f, 0.25f, 0.3f);
        t.x = c.x, t.width = c.w, t.height = lineH;
        t.y = c.y + c.h - band - c.h * kMargin * 0.5f + lineH * float(i);
        list.AddText(layer, 2, std::move(t));
    }
}

Gallery::Gallery(const ModelLibrary& library, GalleryOptions options) : options_(options) {
    for (int id : library.SpeciesIds()) {
        // The id passed to ForCharacter is a look number times 1000 plus the species id. Species 7
        // is 1007 here, and its first special look further down is 2007.
        const Model* m = library.ForCharacter(1000 + id);
        for (int v = 0; v < 3; ++v)
            for (const char* clip : kSpeciesClips) AddCell(m, clip, v, false);
    }
    if (const Model* boss = library.Boss())
        for (int v = 0; v < 3; ++v)
            for (const char* clip : kBossClips) AddCell(boss, clip, v, false);
    if (options_.specialLooks)
        for (int id : library.SpeciesIds())
            for (int look = 0; look < library.SpecialLookCount(); ++look)
                AddCell(library.ForCharacter((look + 2) * 1000 + id), "Idle", 0, false);
    if (options_.greyLook)
        for (int id : library.SpeciesIds()) AddCell(library.ForCharacter(1000 + id), "Idle", 0, true);
}

void Gallery::AddCell(const Model* model, const std::string& clip, int variant, bool grey) {
    // Callers pass clips and models without checking them: a null model or a clip the rig lacks
    // simply makes no cell.
    if (!model || !model->rig->FindAnimation(clip)) return;
    Cell c;
    c.model = model;
    c.clip = clip;
    c.variant = variant;
    c.grey = grey;
    c.loop = model->rig->FindAnimation(clip)->loop;
    // A pose wider than the layout box (a body lying in Die) is shrunk to fit its cell, not cut by it.
    c.fit = model->reference;
    c.fit.Add(SamplePoseBounds(*model, {clip}, false));
    c.instance = std::make_unique<ModelInstance>(*model);
    c.instance->SetVariant(variant);
    c.instance->SetGrey(grey);
    c.instance->Play(clip, c.loop);
    // A step of zero length gives the instance one Update before its first Draw without moving the
    // clip on.
    c.instance->Update(0);
    cells_.push_back(std::move(c));
}

void Gallery::Update(float dt) {
    for (Cell& c : cells_) {
        c.instance->Update(dt);
        if (c.loop) continue;
        const TrackEntry* e = c.instance->state().GetCurrent(0);
        // The count stays above zero while the finished clip is held, so `hold` grows on each step
        // from the completing one until the replay starts a new entry.
        if (e && e->completions() > 0) {
            c.hold += dt;
            if (c.hold >= options_.holdSeconds) {
                c.hold = 0;
                // A zero mix makes the replay cut straight to the first pose; otherwise a body
                // lying at the end of Die would blend back up.
                if (TrackEntry* n = c.instance->Play(c.clip, false)) n->mixDuration = 0;
            }
        }
    }
}

// Counts distinct rigs, so models that share one count once.
int Gallery::ModelCount() const {
    std::set<const RigData*> rigs;
    for (const Cell& c : cells_) rigs.insert(c.model->rig.get());
    return int(rigs.size());
}

void Gallery::Layout(Vec2 screen) {
    laidOut_ = screen;
    const int n = int(cells_.size());
    columns_ = rows_ = 0;
    if (n == 0 || screen.x <= 0 || screen.y <= 0) return;
    // Cells a little wider than tall suit the models; pick the column count that draws them largest.
    const float aspect = 1.15f;
    // Gives the cell height usable with `cols` columns, limited by either the width or the height
    // of the screen. Rows are rounded up: 10 cells in 4 columns need 3.
    auto sizeFor = [&](int cols) {
        int rows = (n + cols - 1) / cols;
        return std::min(screen.x / float(cols) / aspect, screen.y / float(rows));
    };
    float best = -1;
    // The strict comparison keeps the smaller column count on a tie.
    for (int cols = 1; cols <= n; ++cols)
        if (sizeFor(cols) > best) best = sizeFor(cols), columns_ = cols;
    // Rows that hold whole groups of clips read better; take such a grid when it costs little.
    for (int group : {12, 8, 4}) {
        // Rounds to the nearest multiple of the group, but at least one group. From 17 columns, 12
        // gives 12 and 8 gives 16. The first candidate that keeps 85% of the best size wins, so
        // larger groups are preferred.
        int cols = std::max(group, (columns_ + group / 2) / group * group);
        if (cols <= n && sizeFor(cols) >= 0.85f * best) {
            columns_ = cols;
            break;
        }
    }
    rows_ = (n + columns_ - 1) / columns_;
    float w = screen.x / float(columns_), h = screen.y / float(rows_);
    for (int i = 0; i < n; ++i) {
        Cell& c = cells_[size_t(i)];
        c.x = float(i % columns_) * w;
        c.y = float(i / columns_) * h;
        c.w = w;
        c.h = h;
    }
}

void Gallery::Draw(DrawList& list, Vec2 screen, int32_t layer) {
    if (!(screen == laidOut_)) Layout(screen);
    int group = -1;
    const Model* lastModel = nullptr;
    int lastVariant = -1;
    for (Cell& c : cells_) {
        // A change of model or variant starts a new tint, so the clips of one variant share a
        // background.
        if (c.model != lastModel || c.variant != lastVariant) ++group;
        lastModel = c.model;
        lastVariant = c.variant;
        list.AddQuad(layer, 0, nullptr, c.x + 1, c.y + 1, c.w - 2, c.h - 2, CellBackground(group));

        float caption = options_.labels ? c.h * kCaptionShare : 0;
        float boxW = c.w * (1 - 2 * kMargin), boxH = c.h * (1 - 2 * kMargin) - caption;
        const Bounds& ref = c.fit;
        // The floor of 1 keeps an empty or very thin box from causing a division by zero or a huge
        // scale.
        float scale = std::min(boxW / std::max(1.0f, ref.Width()), boxH / std::max(1.0f, ref.Height()));
        // Centres the box horizontally and rests its lowest point on the line above the caption.
        // Screen y runs down, so with minY = -10 and scale 2 the origin sits 20 pixels above that
        // line.
        Vec2 origin{c.x + c.w / 2 - (ref.minX + ref.Width() / 2) * scale,
                    c.y + c.h * (1 - kMargin) - caption + ref.minY * scale};
        size_t first = list.commands.size();
        c.instance->Draw(list, Affine2::ModelToScreen(origin, scale), layer, 1);
        // Starting at `first` limits the clip rectangle to the commands this model just added,
        // which keeps its drawing from spilling into neighbouring cells.
        for (size_t i = first; i < list.commands.size(); ++i) {
            DrawCommand& cmd = list.commands[i];
            cmd.clip = true;
            cmd.clipX = c.x, cmd.clipY = c.y, cmd.clipW = c.w, cmd.clipH = c.h;
        }
        if (options_.labels) AddCaption(list, layer, c, caption);
    }
}

}  // namespace zavrik::anim
