// Interface controls: button taps, toggles alone and in groups, the grid layout and hit rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Exercises the interface controls on a headless engine. Each fixture test builds its controls
// under one shared Panel object, and the listeners append words to one list, so a single
// comparison checks who was notified, how often and in what order. Clicks and toggle changes are
// checked straight after the call, while the grid tests run the engine first because the layout
// works during a frame. The rectangle test at the end needs no engine and stays outside the
// fixture.
class UiTest : public ::testing::Test {
protected:
    Toggle& MakeToggle(const std::string& name, ToggleGroup* group = nullptr) {
        auto& t = engine.CreateObject(name, &panel).AddComponent<Toggle>();
        if (group) t.SetGroup(*group);
        // The name is captured by value because the parameter is a reference that may be gone when
        // the listener runs. The listener comes after SetGroup, so a change that joining makes to
        // this toggle is not recorded.
        t.AddListener([this, name](bool on) { calls.push_back(name + (on ? " on" : " off")); });
        return t;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    // Must stay below engine: members are initialised in declaration order, and this one is
    // obtained from the engine.
    GameObject& panel = engine.CreateObject("Panel");
    std::vector<std::string> calls;
};

TEST_F(UiTest, ButtonRunsItsListenersInOrderOnlyWhenItCanBeTapped) {
    auto& button = engine.CreateObject("Play", &panel).AddComponent<Button>();
    button.AddListener([&] { calls.push_back("first"); });
    button.AddListener([&] {
        calls.push_back("second");
        button.RemoveAllListeners();  // a listener may change the list while it runs
    });
    button.AddListener([&] { calls.push_back("third"); });
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));

    calls.clear();
    // The second listener emptied the list during the first click, so this is the only listener
    // left, and an empty record at the end shows that none of the three refused clicks reached it.
    button.AddListener([&] { calls.push_back("again"); });
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;
    // The button itself stays active and interactable here; its inactive parent alone must refuse
    // the click. Each condition is restored before the next is tried, so every refusal has one
    // cause.
    panel.SetActive(false);
    EXPECT_FALSE(button.Click());
    panel.SetActive(true);
    button.SetEnabled(false);
    EXPECT_FALSE(button.Click());
    EXPECT_TRUE(calls.empty());
}

TEST_F(UiTest, ToggleAloneFlipsOnClickAndNotifiesOnlyOnAChange) {
    Toggle& t = MakeToggle("Vibrate");
    // A new toggle is already off, so this call is silent. The next one records the first "on",
    // the repeat and the silent reset add nothing, and the two clicks add "on" and "off".
    t.SetIsOn(false);
    t.SetIsOn(true);
    t.SetIsOn(true);
    t.SetIsOnWithoutNotify(false);
    EXPECT_TRUE(t.Click());
    EXPECT_TRUE(t.Click());
    EXPECT_FALSE(t.isOn());
    t.interactable = false;
    EXPECT_FALSE(t.Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"Vibrate on", "Vibrate on", "Vibrate off"}));
}

TEST_F(UiTest, GroupKeepsAtMostOneOnAndTellsTheOneTurnedOff) {
    auto& group = engine.CreateObject("Group", &panel).AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("A", &group);
    Toggle& b = MakeToggle("B", &group);
    Toggle& c = MakeToggle("C", &group);

    a.SetIsOn(true);
    // The toggle that loses its place is told before the one that takes it, hence "A off" ahead of
    // "B on".
    b.SetIsOn(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"A on", "A off", "B on"}));
    calls.clear();

    EXPECT_TRUE(c.Click());
    EXPECT_TRUE(c.Click());  // the one already on stays on and nobody hears of it
    EXPECT_EQ(calls, (std::vector<std::string>{"B off", "C on"}));
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(b.isOn());
    EXPECT_TRUE(c.isOn());

    c.SetIsOn(false);  // from code the group may end up with none on
    EXPECT_FALSE(c.isOn());
}

TEST_F(UiTest, AToggleJoiningAGroupOnTurnsTheOthersOff) {
    auto& group = engine.CreateObject("Group", &panel).AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("A", &group);
    a.SetIsOnWithoutNotify(true);
    Toggle& b = MakeToggle("B");
    b.SetIsOnWithoutNotify(true);
    // Both toggles are on at this point, and the newcomer wins: A is turned off and notified,
    // while B keeps its state and hears nothing.
    b.SetGroup(group);
    b.SetGroup(group);  // joining twice is joining once
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    EXPECT_EQ(calls, (std::vector<std::string>{"A off"}));

    auto& other = engine.CreateObject("Other", &panel).AddComponent<ToggleGroup>();
    b.SetGroup(other);  // leaves the first group
    a.SetIsOn(true);
    EXPECT_TRUE(b.isOn());

    Toggle& c = MakeToggle("C");
    // Sets the field directly, bypassing SetGroup. Turning C on must still make it known to the
    // group, or A could not turn it off two lines later.
    c.group = &group;  // handed the group without joining it
    c.SetIsOn(true);
    a.SetIsOn(true);
    EXPECT_FALSE(c.isOn());
}

TEST_F(UiTest, GridLayoutPlacesChildrenInRowsAndMovesTheirSubtrees) {
    auto& grid = engine.CreateObject("Grid", &panel).AddComponent<GridLayout>();
    grid.rect = {10, 100, 300, 200};
    grid.cellSize = {50, 40};
    grid.spacing = {5, 10};
    grid.columns = 3;
    std::vector<UiElement*> cells, labels;
    for (int i = 0; i < 5; ++i) {
        GameObject& cell = engine.CreateObject("Cell" + std::to_string(i), &grid.gameObject());
        cells.push_back(&cell.AddComponent<Button>());
        // Starts far from the grid, so a cell that was never placed cannot pass by accident.
        cells.back()->rect = {500, 500, 50, 40};
        labels.push_back(&engine.CreateObject("Label", &cell).AddComponent<Text>());
        labels.back()->rect = {505, 510, 30, 20};  // 5 right of and 10 above its cell
    }
    GameObject& hidden = engine.CreateObject("Hidden", &grid.gameObject());
    hidden.AddComponent<Button>().rect = {0, 0, 50, 40};
    hidden.SetActive(false);  // takes no cell
    engine.CreateObject("Cell5", &grid.gameObject()).AddComponent<Image>().rect = {0, 0, 50, 40};

    engine.Step();  // arranges every frame
    struct Expected {
        float x, y;
    };
    // Rows fill from the top, with y growing upward. The grid's top is 100 + 200 = 300, so the
    // first row sits at 300 - 40 = 260 and the second at 260 - (40 + 10) = 210. Columns are 50 + 5
    // = 55 apart: 10, 65, 120.
    const std::vector<Expected> expected = {{10, 260}, {65, 260}, {120, 260}, {10, 210}, {65, 210}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(cells[i]->rect.x, expected[i].x);
        EXPECT_EQ(cells[i]->rect.y, expected[i].y);
        EXPECT_EQ(cells[i]->rect.width, 50.0f);
        EXPECT_EQ(labels[i]->rect.x, expected[i].x + 5);
        EXPECT_EQ(labels[i]->rect.y, expected[i].y + 10);
    }
    // Sixth visible child, so third column of the second row. Had the hidden button before it
    // taken a cell, this one would have wrapped to a third row at x = 10.
    const Rect last = grid.gameObject().Find("Cell5")->GetComponent<UiElement>()->rect;
    EXPECT_EQ(last.x, 120.0f);
    EXPECT_EQ(last.y, 210.0f);

    engine.Step();  // a second pass leaves everything where it is
    // Cell 4 is at 65 and its label 5 further right. A label moved by anything but its cell's own
    // displacement, now zero, would drift from frame to frame.
    EXPECT_EQ(labels[4]->rect.x, 70.0f);
}

TEST_F(UiTest, GridLayoutWithoutColumnsSaysWhereOnce) {
    LogCapture log(engine.log());
    auto& grid = engine.CreateObject("Grid", &panel).AddComponent<GridLayout>();
    engine.CreateObject("Cell", &grid.gameObject()).AddComponent<Button>();
    grid.columns = 0;
    engine.Advance(3);
    // An assertion rather than an expectation, because the checks below index the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("Panel/Grid"), std::string::npos) << log.lines()[0].text;
}

TEST(RectTest, ContainsItsLowerEdgesButNotItsUpperOnes) {
    // Covers x from 10 up to but not including 40, and y from 20 up to but not including 60, so
    // rectangles that share an edge never both claim a point on it.
    const Rect r{10, 20, 30, 40};
    struct Case {
        Vec2 point;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{10, 20}, true},  {{25, 40}, true},  {{39.9f, 59.9f}, true}, {{40, 30}, false},
        {{20, 60}, false}, {{9.9f, 30}, false}, {{20, 19.9f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.Contains(c.point), c.inside) << "(" << c.point.x << ", " << c.point.y << ")";
    EXPECT_FALSE((Rect{0, 0, 0, 0}).Contains({0, 0})) << "an empty rectangle holds nothing";
}

}  // namespace
}  // namespace ws
