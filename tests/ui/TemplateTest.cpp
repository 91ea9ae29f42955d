/*
 * Covers the route from JSON text to live widgets: error messages for bad templates, loading and
 * caching of template files, and copying a built row. A last test feeds malformed controllers to
 * the animator's parser, which needs no world. Failures are reported as text in an error string
 * rather than thrown, so the checks compare messages. The template cache is shared beyond a single
 * test, which is why the loading test empties it at both ends.
 */
#include <fstream>

#include "UiFixture.h"
#include "engine/Log.h"
#include "test_support/TempDir.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {
struct TemplateTest : UiFixture {};
}  // namespace

TEST_F(TemplateTest, ErrorsNameTheTemplateTheNodeAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A message starts with the template's name, here "test", then the path of the node and the
    // field. A node whose own name is invalid is reported under its parent, or under the
    // template's name if it is the root. The limits are those of the field's type: 1e39 exceeds
    // the largest float, about 3.4e38, and -2147483649 is one below the smallest 32-bit int.
    const Case cases[] = {
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Sparkle"}]}]})",
         "test: L/a: unknown widget type 'Sparkle'"},
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Image", "fillAmount": "half"}]}]})",
         "test: L/a Image.fillAmount: expected a number"},
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Image", "color": "#12"}]}]})",
         "test: L/a Image.color: expected \"#RRGGBB\""},
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Text", "alignment": "Middle"}]}]})",
         "expected one of UpperLeft"},
        {R"({"name": "L", "children": [{"name": "s", "components": [{"type": "ScrollRect", "content": "s/nothing"}]}]})",
         "test: L/s ScrollRect.content: no object at 's/nothing'"},
        {R"({"name": "L", "children": [{"components": []}]})", "every node needs a \"name\""},
        {R"({"name": "L", "rect": {"size": [1]}})", "test: L.size: expected [x, y]"},
        // Numbers that do not fit the field, and names that are not texts.
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Image", "fillAmount": 1e39}]}]})",
         "test: L/a Image.fillAmount: 1e+39 is out of range"},
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Canvas", "sortingOrder": 3000000000}]}]})",
         "test: L/a Canvas.sortingOrder: 3000000000 is out of range"},
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Canvas", "sortingOrder": -2147483649}]}]})",
         "test: L/a Canvas.sortingOrder: -2147483649 is out of range"},
        {R"({"name": "L", "rect": {"size": [1e39, 1]}})", "test: L.size: [1e+39,1] is out of range"},
        {R"({"name": "L", "scale": -1e300})", "test: L.scale: -1e+300 is out of range"},
        {R"({"name": "L", "children": [{"name": "a", "components": [{"type": "Image", "color": [1, 1e39, 1]}]}]})",
         "test: L/a Image.color: expected numbers 0..1"},
        {R"({"name": "L", "children": [{"name": 5}]})", "test: L.name: expected a text"},
        {R"({"name": ["L"]})", "test: test.name: expected a text"},
    };
    for (const Case& c : cases) {
        std::string error = BuildError(c.json);
        // A substring is enough, so some cases give just the telling part of a longer message.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Nothing half-built survives the frame.
    world.Step(kFrame);
    EXPECT_EQ(world.Find("L"), nullptr);
}

TEST_F(TemplateTest, LoadCachesParsedFilesAndReportsMissingOrBrokenOnes) {
    TempDir dir;
    std::filesystem::create_directories(dir.path + "/ui/layers");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the first load.
    std::ofstream(dir.File("ui/layers/Good.json")) << R"({"name": "Good"})";
    std::ofstream(dir.File("ui/layers/Broken.json")) << R"({"name": )";
    world.resources().SetRoots({dir.path});
    // An entry left by another test under the same name would otherwise be returned without
    // looking at this directory.
    UiTemplates::ClearCache();
    std::string error;
    // The folders on disk are lower case while the name asked for is not, so loading has to map
    // one to the other; the file name keeps its capital.
    auto good = UiTemplates::Load("UI/Layers/Good", error);
    ASSERT_TRUE(good);
    EXPECT_EQ(UiTemplates::Load("UI/Layers/Good", error), good);
    // Broken and missing files leave different messages, each starting with the name as it was
    // asked for.
    EXPECT_FALSE(UiTemplates::Load("UI/Layers/Broken", error));
    EXPECT_EQ(error, "UI/Layers/Broken: not valid JSON");
    EXPECT_FALSE(UiTemplates::Load("UI/Layers/Nope", error));
    EXPECT_EQ(error, "UI/Layers/Nope: not found");
    // The files vanish with the temporary directory, so a cached entry for them must not reach
    // later tests.
    UiTemplates::ClearCache();
}

TEST_F(TemplateTest, CopiesOfARowPointAtTheirOwnPartsAndCarryNoListeners) {
    // The references are given as paths from the canvas, such as "row/bg", and not from the
    // component's own object.
    GameObject* c = Build(
        CanvasJson("c", 0, R"({"name": "row", "components": [{"type": "Button", "targetGraphic": "row/bg"},
        {"type": "ScrollRect", "content": "row/list", "viewport": "row"}, {"type": "Animator", "content": "row/bg"}],
        "children": [{"name": "bg", "components": [{"type": "Image", "color": "#FF0000"}]},
                     {"name": "list", "children": [{"name": "t", "components": [{"type": "Toggle", "graphic": "row/list/t/check"}],
                                                    "children": [{"name": "check"}]}]}]})"));
    GameObject* row = c->Find("row");
    int calls = 0;
    row->GetComponent<Button>()->onClick.AddListener([&] { ++calls; });

    // The copy goes under the same canvas as the original, so looking up the old paths again from
    // there could lead back to the original's parts. The references have to be moved over to the
    // copied children instead.
    GameObject* copy = GameObject::Instantiate(*row, c);
    auto* b = copy->GetComponent<Button>();
    // Compares addresses, so an equal looking image in the original row would not pass.
    EXPECT_EQ(b->targetGraphic.Get(), copy->Find("bg")->GetComponent<Image>());
    EXPECT_EQ(copy->GetComponent<ScrollRect>()->content.Get(),
              copy->Find("list")->GetComponent<RectTransform>());
    EXPECT_EQ(copy->GetComponent<Animator>()->contentTarget.Get(), copy->Find("bg"));
    EXPECT_EQ(copy->Find("list/t")->GetComponent<Toggle>()->graphic.Get(), copy->Find("list/t/check"));
    // The listener added to the original refers to a local counter; the copy must start without
    // it, and the press below confirms that nothing is called.
    EXPECT_EQ(b->onClick.ListenerCount(), 0u);
    b->Press();
    EXPECT_EQ(calls, 0);
    // Plain values, unlike listeners, do carry over to the copy.
    EXPECT_EQ(copy->Find("bg")->GetComponent<Image>()->color, Color(1, 0, 0));
}

TEST(AnimatorDataTest, ParseRejectsMalformedControllers) {
    // Each text has one thing wrong, for example a key with a time but no value, an event without
    // a function, an unknown ease name, or a number beyond the range of a float.
    const char* bad[] = {
        "[1, 2]", R"({"states": 3})", R"({"states": {"Open": {"tracks": [{"ease": "Wobble"}]}}})",
        R"({"states": {"Open": {"tracks": [{"keys": [[0]]}]}}})",
        R"({"states": {"Open": {"events": [{"time": 1}]}}})",
        // Members of the wrong type or beyond a float.
        R"({"states": {"Open": {"duration": "long"}}})", R"({"states": {"Open": {"tracks": [5]}}})",
        R"({"states": {"Open": {"tracks": [{"target": 1}]}}})",
        R"({"states": {"Open": {"events": [{"time": "now", "function": "F"}]}}})",
        R"({"states": {"Open": {"duration": 1e39}}})",
        R"({"states": {"Open": {"tracks": [{"keys": [[0, -1e300]]}]}}})"};
    for (const char* text : bad) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the check
        // for a later one.
        std::string error;
        EXPECT_FALSE(AnimatorControllerData::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}
