// zavrik-animpreview: renders the model gallery, or a film strip of one model's clip, into a PNG
// without a window. Sprites come from packed atlases (--atlases, the build's assets/atlases) or
// from loose PNGs (--sprites DIR, where DIR/dino/trex_head.png is the sprite "dino/trex_head").
//
//   zavrik-animpreview --sprites build/dino-png --out gallery.png
//   zavrik-animpreview --sprites build/dino-png --character 1001 --clip Run --frames 8 --out run.png

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include <CLI/CLI.hpp>

#include "SoftRaster.h"
#include "anim/Gallery.h"
#include "anim/ModelInstance.h"
#include "anim/ModelLibrary.h"
#include "engine/Files.h"
#include "engine/SpriteAtlas.h"

using namespace zavrik;
namespace fs = std::filesystem;

namespace {

// Looks up sprites by name for the model library, from loose PNGs, packed atlases or both. Loose
// sprites are searched first, so a loose PNG replaces an atlas sprite of the same name.
struct SpriteStore {
    std::map<std::string, Sprite> sprites;

    void LoadLoose(tools::SoftRaster& raster, const std::string& dir) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
            // The key is the path below dir without its extension, with forward slashes on any
            // platform. Subfolders are therefore part of the name.
            std::string name = fs::relative(entry.path(), dir).replace_extension().generic_string();
            int w = 0, h = 0;
            TextureHandle t = raster.LoadTexture(entry.path().string(), w, h);
            // A PNG that cannot be read is left out without a message, so a lookup of its name
            // falls through to the atlas.
            if (t) sprites[name] = Sprite{name, t, 0, 0, 1, 1, float(w), float(h)};
        }
    }

    std::unique_ptr<SpriteAtlas> atlas;  // packed atlases, when given

    anim::SpriteResolver Resolver() {
        // The lambda captures this, so the store must outlive the resolver and must not be moved
        // while it is in use. Pointers into the map stay valid when more sprites are added,
        // because std::map does not move its nodes.
        return [this](std::string_view n) -> const Sprite* {
            auto it = sprites.find(std::string(n));
            if (it != sprites.end()) return &it->second;
            return atlas ? atlas->Find(n) : nullptr;
        };
    }
};

}  // namespace

// Loads sprites, then models, then lets one of three branches fill a single DrawList: the sheet,
// the gallery or the film strip. Rendering and writing happen once at the end, so a new mode only
// has to add to the list. Failures print to stderr and return 1.
int main(int argc, char** argv) {
    CLI::App app{"Renders the dinosaur models into a PNG in software"};
    std::string modelsDir = anim::ModelLibrary::DefaultDir(), spritesDir, atlasDir, out = "preview.png",
                clip = "Idle";
    int width = 1080, height = 1920, character = 0, variant = 0, frames = 6;
    float time = 0.5f;
    bool boss = false, grey = false, sheet = false;
    int form = 1;
    app.add_option("--models", modelsDir, "folder with models.json and the rigs");
    app.add_option("--sprites", spritesDir, "folder of loose sprite PNGs (<atlas>/<name>.png)");
    app.add_option("--atlases", atlasDir, "folder of packed atlases (<atlas>.json + PNG)");
    app.add_option("--out", out, "PNG to write");
    app.add_option("--width", width);
    app.add_option("--height", height);
    app.add_option("--time", time, "gallery: seconds of animation before the picture");
    app.add_option("--character", character, "film strip of this character id");
    app.add_flag("--boss", boss, "film strip of the boss");
    app.add_option("--clip", clip, "film strip clip");
    app.add_option("--variant", variant, "film strip colour variant");
    app.add_flag("--grey", grey, "film strip in the grey look");
    app.add_option("--frames", frames, "film strip frames over the clip");
    app.add_flag("--sheet", sheet, "every species and the boss in --clip at --time, in --variant and --form");
    app.add_option("--form", form, "sheet: form number (1 normal, 2.. special looks)");
    CLI11_PARSE(app, argc, argv);

    tools::SoftRaster raster;
    SpriteStore store;
    if (!spritesDir.empty()) store.LoadLoose(raster, spritesDir);
    if (!atlasDir.empty()) {
        // The atlas receives a pointer to raster, which is declared before store and therefore
        // destroyed after it.
        store.atlas = std::make_unique<SpriteAtlas>(&raster);
        if (store.atlas->LoadFolder(atlasDir) == 0) {
            std::cerr << atlasDir << ": no atlas\n";
            return 1;
        }
    }

    anim::ModelLibrary library;
    std::string error;
    // Sprites have to be in the store by now, because the library is handed a resolver that
    // searches it.
    if (!library.Load(modelsDir, store.Resolver(), &error)) {
        std::cerr << error << "\n";
        return 1;
    }

    DrawList list;
    const Color background(0.98f, 0.97f, 0.94f);
    if (sheet) {
        std::vector<const anim::Model*> models;
        // Character ids are the form times 1000 plus the species id: form 2 of species 1 is 2001.
        for (int id : library.SpeciesIds()) models.push_back(library.ForCharacter(form * 1000 + id));
        models.push_back(library.Boss());
        // Adding 3 before the division rounds up, so 9 models take 12 / 4 = 3 rows.
        int cols = 4, rows = int((models.size() + 3) / 4);
        float cw = float(width) / float(cols), ch = float(height) / float(rows);
        for (size_t i = 0; i < models.size(); ++i) {
            const anim::Model& m = *models[i];
            anim::ModelInstance inst(m);
            inst.SetVariant(variant);
            inst.SetGrey(grey);
            inst.state().defaultMix = 0;
            const anim::Animation* a = m.rig->FindAnimation(clip);
            // A model without the requested clip shows a looping Idle instead, so its cell is not
            // left out.
            inst.Play(a ? clip : "Idle", a ? a->loop : true);
            for (float t = 0; t < time; t += 1.0f / 60) inst.Update(1.0f / 60);
            // With --time 0 the loop above does not run, and this is the only update the instance
            // gets before it is drawn.
            inst.Update(0);
            const anim::Bounds& ref = m.reference;
            // Species share one scale, based on a 300 x 260 box, so their sizes can be compared.
            // At the default width a cell is 270 wide, which allows at most 270 * 0.9 / 300 =
            // 0.81. The boss is fitted to its own bounds.
            float scale = std::min(cw * 0.9f / 300.0f, ch * 0.85f / 260.0f);
            if (&m == library.Boss()) scale = std::min(cw * 0.9f / ref.Width(), ch * 0.85f / ref.Height());
            float x = cw * float(i % size_t(cols)), y = ch * float(i / size_t(cols));
            // Shifts by the centre of the reference bounds, so the body rather than the model's
            // origin is centred. With minX -100 and a width of 260 the centre is 30, and the
            // origin moves left by 30 * scale.
            Vec2 origin{x + cw / 2 - (ref.minX + ref.Width() / 2) * scale, y + ch * 0.95f};
            list.AddQuad(0, 0, nullptr, x + 2, y + 2, cw - 4, ch - 4, Color(0.93f, 0.95f, 0.9f));
            inst.Draw(list, anim::Affine2::ModelToScreen(origin, scale), 0, 1);
        }
    } else if (character == 0 && !boss) {
        anim::Gallery gallery(library);
        for (float t = 0; t < time; t += 1.0f / 60) gallery.Update(1.0f / 60);
        gallery.Draw(list, {float(width), float(height)});
        std::cout << gallery.cells().size() << " cells, " << gallery.columns() << " x " << gallery.rows()
                  << ", " << gallery.ModelCount() << " models\n";
    } else {
        // --boss wins when --character is given as well.
        const anim::Model* model = boss ? library.Boss() : library.ForCharacter(character);
        if (!model || !model->rig->FindAnimation(clip)) {
            std::cerr << "no such model or clip\n";
            return 1;
        }
        const anim::Animation* a = model->rig->FindAnimation(clip);
        const anim::Bounds& ref = model->extent;
        float cellW = float(width) / float(frames);
        // One scale, taken from the model's extent, serves the whole strip, so frames do not
        // change size from cell to cell.
        float scale = std::min(cellW * 0.9f / ref.Width(), float(height) * 0.85f / ref.Height());
        for (int i = 0; i < frames; ++i) {
            anim::ModelInstance inst(*model);
            inst.SetVariant(variant);
            inst.SetGrey(grey);
            inst.state().defaultMix = 0;
            inst.Play(clip, a->loop);
            // A looping clip is divided by the frame count, since its end would repeat the first
            // picture; other clips are divided by one less, so the last cell shows the end. For
            // 1.2 s and 6 frames the step is 0.2 or 0.24. The max keeps a single frame from
            // dividing by zero.
            inst.Update(a->duration * float(i) / float(a->loop ? frames : std::max(1, frames - 1)));
            Vec2 origin{cellW * (float(i) + 0.5f) - (ref.minX + ref.Width() / 2) * scale,
                        float(height) * 0.93f + ref.minY * scale};
            // A small tick at the cell's left edge marks the 93% height from which the origin is
            // measured.
            list.AddQuad(0, 0, nullptr, cellW * float(i), float(height) * 0.93f, 2, 4,
                         Color(0.6f, 0.6f, 0.6f));
            inst.Draw(list, anim::Affine2::ModelToScreen(origin, scale), 0, 1);
        }
    }
    tools::Image img = raster.Render(list, width, height, background);
    if (!tools::SoftRaster::WritePng(img, out)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    std::cout << "wrote " << out << "\n";
    return 0;
}
