// Action lists: the calls run in the order they were added, and a call whose target is gone is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ActionList.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Collects what the doors do as "object.method", so that a test can compare one exact sequence
// across several targets. An ActionList gets member functions of two doors and is invoked; the
// order in this shared list shows which calls ran.
std::vector<std::string> gCalls;

class Door : public Component {
public:
    void Open() { gCalls.push_back(gameObject().name() + ".Open"); }
    void Close() { gCalls.push_back(gameObject().name() + ".Close"); }
};

class ActionListTest : public ::testing::Test {
protected:
    // The list is global and outlives each fixture, so calls of an earlier test would otherwise
    // show up here.
    void SetUp() override { gCalls.clear(); }
    Engine engine{{.echoLog = false}, HeadlessServices()};
    Door& red = engine.CreateObject("Red").AddComponent<Door>();
    Door& blue = engine.CreateObject("Blue").AddComponent<Door>();
};

TEST_F(ActionListTest, RunsTheCallsInOrder) {
    ActionList list;
    EXPECT_TRUE(list.empty());
    list.Add<&Door::Open>(blue, "Open");
    list.Add<&Door::Close>(red, "Close");
    list.Add<&Door::Close>(blue, "Close");
    list.Invoke();
    // Invoking does not use up the list: the same three calls run again.
    list.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Blue.Open", "Red.Close", "Blue.Close", "Blue.Open", "Red.Close", "Blue.Close"}));
    ASSERT_EQ(list.actions().size(), 3u);
    EXPECT_EQ(list.actions()[1].operation, "Close");
    EXPECT_EQ(list.actions()[1].target.get(), &red);
}

TEST_F(ActionListTest, SkipsATargetThatIsGone) {
    ActionList list;
    list.Add<&Door::Open>(red, "Open");
    list.Add<&Door::Open>(blue, "Open");
    red.gameObject().Destroy();
    list.Invoke();  // destruction waits for the end of the frame
    engine.Step();
    list.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Red.Open", "Blue.Open", "Blue.Open"}));
    // The entry stays at index 0 with an empty target; skipping does not remove it.
    EXPECT_FALSE(list.actions()[0].target);
}

}  // namespace
}  // namespace ws
