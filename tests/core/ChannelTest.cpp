// Event channels: the order of handlers, removal, raises that change their own list, queries and the
// class-wide slots a fresh game empties.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Channel.h"

namespace ws {
namespace {

using Calls = std::vector<std::string>;

// A listener that notes each call it receives, with its arguments, in a log shared by a test's listeners.
class Recorder {
public:
    Recorder(std::string name, Calls& log, int answer = 0) : name_(std::move(name)), log_(&log), answer_(answer) {}

    void OnMoved(int x, int y) { Note("moved", std::to_string(x) + "," + std::to_string(y)); }
    void OnNamed(const std::string& what) { Note("named", what); }
    int CountFrom(int base) {
        Note("count", std::to_string(base));
        return base + answer_;
    }

private:
    void Note(const std::string& operation, const std::string& args) {
        log_->push_back(name_ + "." + operation + "(" + args + ")");
    }

    std::string name_;
    Calls* log_;
    int answer_;
};

// The key of a plain lambda registration, as a game component would make one.
template <class T>
HandlerKey LambdaKey(const T* owner) {
    static const char operation = 0;
    return {owner, &operation};
}

class ChannelTest : public ::testing::Test {
protected:
    Calls log;
    Recorder a{"a", log, 1};
    Recorder b{"b", log, 10};
    Channel<void(int, int)> moved;
};

TEST_F(ChannelTest, RaiseCallsEveryHandlerInOrderAddedAndDuplicatesTwice) {
    moved.Add<&Recorder::OnMoved>(&a);
    moved.Add<&Recorder::OnMoved>(&b);
    moved.Add<&Recorder::OnMoved>(&a);
    EXPECT_EQ(moved.Count(), 3u);

    moved.Raise(1, 2);
    EXPECT_EQ(log, (Calls{"a.moved(1,2)", "b.moved(1,2)", "a.moved(1,2)"}));
}

TEST_F(ChannelTest, RemoveTakesOnlyTheMostRecentRegistrationOfThatOwnerAndOperation) {
    Channel<void(const std::string&)> named;
    moved.Add<&Recorder::OnMoved>(&a);
    // b listens through a keyed lambda under the same key its member would have.
    moved.Add(KeyOf<&Recorder::OnMoved>(&b), [this](int x, int y) { b.OnMoved(x, y); });
    named.Add<&Recorder::OnNamed>(&a);
    moved.Add(LambdaKey(&a), [this](int, int) { log.push_back("a.lambda"); });
    moved.Add<&Recorder::OnMoved>(&a);

    moved.Remove<&Recorder::OnMoved>(&a);
    moved.Raise(0, 0);
    named.Raise("x");
    EXPECT_EQ(log, (Calls{"a.moved(0,0)", "b.moved(0,0)", "a.lambda", "a.named(x)"}))
        << "the later of a's two registrations goes; b's, a's lambda and a's other channel stay";

    log.clear();
    moved.Remove<&Recorder::OnMoved>(&a);
    moved.Remove(KeyOf<&Recorder::OnMoved>(&b));  // a keyed lambda is removed by the same key
    moved.Raise(0, 0);
    EXPECT_EQ(log, (Calls{"a.lambda"}));
}

TEST_F(ChannelTest, RemovingWhatIsNotRegisteredChangesNothing) {
    Recorder c{"c", log};
    moved.Remove<&Recorder::OnMoved>(&a);  // on an empty channel
    moved.Add<&Recorder::OnMoved>(&a);
    moved.Add<&Recorder::OnMoved>(&b);

    moved.Remove<&Recorder::OnMoved>(&c);  // an owner never added
    moved.Remove<&Recorder::OnNamed>(&a);  // an owner added, with another operation
    moved.Remove(LambdaKey(&a));           // a key never used
    moved.Remove(HandlerKey{});

    EXPECT_EQ(moved.Count(), 2u);
    moved.Raise(3, 4);
    EXPECT_EQ(log, (Calls{"a.moved(3,4)", "b.moved(3,4)"}));
}

TEST_F(ChannelTest, ASubscriptionRemovesItsRegistrationWhenItEnds) {
    moved.Add<&Recorder::OnMoved>(&a);
    std::optional<Subscription> first = moved.Subscribe<&Recorder::OnMoved>(&b);
    Subscription second = moved.Subscribe<&Recorder::OnMoved>(&a);
    EXPECT_TRUE(second.active());
    moved.Raise(1, 1);
    EXPECT_EQ(log, (Calls{"a.moved(1,1)", "b.moved(1,1)", "a.moved(1,1)"}));

    log.clear();
    Subscription moved_to = std::move(second);  // the token moves, the registration stays
    EXPECT_FALSE(second.active());
    moved.Raise(2, 2);
    EXPECT_EQ(log, (Calls{"a.moved(2,2)", "b.moved(2,2)", "a.moved(2,2)"}));

    log.clear();
    moved_to.Reset();
    moved_to.Reset();  // a second end removes nothing more
    first.reset();     // the end of the token
    moved.Raise(3, 3);
    EXPECT_EQ(log, (Calls{"a.moved(3,3)"})) << "a's plain registration stays";

    log.clear();
    auto gone = std::make_unique<Channel<void(int, int)>>();
    Subscription outlived = gone->Subscribe<&Recorder::OnMoved>(&a);
    gone.reset();
    EXPECT_FALSE(outlived.active()) << "a token that outlives its channel touches nothing";
    outlived.Reset();
}

TEST_F(ChannelTest, RaiseWithNoHandlerDoesNothing) {
    EXPECT_FALSE(moved.HasHandlers());
    moved.Raise(1, 1);
    moved.Add<&Recorder::OnMoved>(&a);
    moved.Remove<&Recorder::OnMoved>(&a);
    EXPECT_FALSE(moved.HasHandlers());
    EXPECT_EQ(moved.Count(), 0u);
    moved.Raise(1, 1);
    EXPECT_TRUE(log.empty());
}

// A listener that takes itself off the channel the first time it hears from it.
class OneShot {
public:
    OneShot(Channel<void(int, int)>& channel, Calls& log) : channel_(&channel), log_(&log) {}
    void OnMoved(int x, int) {
        log_->push_back("once(" + std::to_string(x) + ")");
        channel_->Remove<&OneShot::OnMoved>(this);
    }

private:
    Channel<void(int, int)>* channel_;
    Calls* log_;
};

TEST_F(ChannelTest, HandlerRemovingItselfStillRunsThisRaiseOnly) {
    OneShot once(moved, log);
    moved.Add<&OneShot::OnMoved>(&once);
    moved.Add<&Recorder::OnMoved>(&a);

    moved.Raise(1, 0);
    moved.Raise(2, 0);
    EXPECT_EQ(log, (Calls{"once(1)", "a.moved(1,0)", "a.moved(2,0)"}));
}

TEST_F(ChannelTest, ChangesDuringARaiseOnlyAffectLaterRaises) {
    int raises = 0;
    moved.Add(LambdaKey(&log), [&](int x, int) {
        log.push_back("editor(" + std::to_string(x) + ")");
        if (++raises == 1) {
            moved.Remove<&Recorder::OnMoved>(&b);  // a handler later in this raise
            moved.Add<&Recorder::OnMoved>(&a);     // a new one at the end
        }
    });
    moved.Add<&Recorder::OnMoved>(&b);

    moved.Raise(1, 0);
    EXPECT_EQ(log, (Calls{"editor(1)", "b.moved(1,0)"})) << "this raise walks the list it began with";

    log.clear();
    moved.Raise(2, 0);
    EXPECT_EQ(log, (Calls{"editor(2)", "a.moved(2,0)"}));
}

TEST_F(ChannelTest, NestedRaiseHappensInsideTheHandlersCall) {
    Channel<void(const std::string&)> named;
    named.Add<&Recorder::OnNamed>(&b);
    moved.Add(LambdaKey(&a), [&](int x, int) {
        log.push_back("before");
        named.Raise("inner");
        if (x > 0) moved.Raise(x - 1, 0);  // the same channel again, one level deeper
        log.push_back("after");
    });

    moved.Raise(1, 0);
    EXPECT_EQ(log, (Calls{"before", "b.named(inner)", "before", "b.named(inner)", "after", "after"}));
}

TEST_F(ChannelTest, QueryRunsEveryHandlerAndAnswersWithTheLastAdded) {
    Channel<int(int)> count;
    count.Add<&Recorder::CountFrom>(&b);
    count.Add<&Recorder::CountFrom>(&a);

    EXPECT_EQ(count.Ask(5), std::optional<int>(6));
    EXPECT_EQ(log, (Calls{"b.count(5)", "a.count(5)"}));

    count.Remove<&Recorder::CountFrom>(&a);
    EXPECT_EQ(count.Ask(5), std::optional<int>(15));
}

TEST(Query, UnansweredIsDistinctFromAnAnswerOfZero) {
    Channel<int()> number;
    Channel<bool()> flag;
    Channel<const int*()> pointer;
    EXPECT_EQ(number.Ask(), std::nullopt);
    EXPECT_EQ(flag.Ask(), std::nullopt);
    EXPECT_EQ(pointer.Ask(), std::nullopt);

    const int owner = 0;
    number.Add(LambdaKey(&owner), [] { return 0; });
    flag.Add(LambdaKey(&owner), [] { return false; });
    pointer.Add(LambdaKey(&owner), []() -> const int* { return nullptr; });
    EXPECT_EQ(number.Ask(), std::optional<int>(0));
    EXPECT_EQ(flag.Ask(), std::optional<bool>(false));
    ASSERT_TRUE(pointer.Ask().has_value());
    EXPECT_EQ(*pointer.Ask(), nullptr);
}

struct Board {
    static inline ClassChannel<void(int, int)> Moved;
    static inline ClassValue<int> level{3};
};

TEST(ClassWide, ResetAllEmptiesChannelsAndRestoresValues) {
    Calls log;
    Recorder a{"a", log};
    Board::Moved.Add<&Recorder::OnMoved>(&a);
    Board::level = 7;

    ClassWideState::ResetAll();
    EXPECT_EQ(Board::Moved.Count(), 0u);
    Board::Moved.Raise(1, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Board::level.get(), 3);

    Board::Moved.Add<&Recorder::OnMoved>(&a);  // still usable after a reset
    Board::Moved.Raise(2, 2);
    EXPECT_EQ(log, (Calls{"a.moved(2,2)"}));
}

// Only the loader may listen to its channel; anyone may raise it.
class Loader {
public:
    static inline OwnedChannel<Loader, void()> Completed;
    void Listen() { Completed.Add<&Loader::OnCompleted>(this); }
    void Forget() { Completed.Remove<&Loader::OnCompleted>(this); }
    int heard = 0;

private:
    void OnCompleted() { ++heard; }
};

TEST(OwnedChannel, OwnerListensAndAnyoneRaises) {
    Loader loader;
    loader.Listen();
    Loader::Completed.Raise();
    EXPECT_EQ(loader.heard, 1);
    loader.Forget();
    Loader::Completed.Raise();
    EXPECT_EQ(loader.heard, 1);
    EXPECT_FALSE(Loader::Completed.HasHandlers());
}

TEST(CallbackSlot, SetReplacesWhatItHeld) {
    CallbackSlot<void(bool)> slot;
    Calls log;
    slot.Invoke(true);  // empty: nothing happens
    EXPECT_FALSE(slot.IsSet());

    slot.Set([&](bool ok) { log.push_back(std::string("first ") + (ok ? "yes" : "no")); });
    slot.Set([&](bool ok) { log.push_back(std::string("second ") + (ok ? "yes" : "no")); });
    slot.Invoke(true);
    EXPECT_EQ(log, (Calls{"second yes"}));

    slot.Clear();
    EXPECT_FALSE(slot.IsSet());
    slot.Invoke(false);
    EXPECT_EQ(log, (Calls{"second yes"}));
}

TEST(CallbackSlot, CallbackMayReplaceItselfWhileRunning) {
    CallbackSlot<void(int)> slot;
    Calls log;
    // The callback owns its label; replacing it must not free what it is still using.
    slot.Set([&slot, &log, label = std::make_shared<std::string>("first")](int n) {
        slot.Set([&log](int m) { log.push_back("second " + std::to_string(m)); });
        log.push_back(*label + " " + std::to_string(n));
    });
    slot.Invoke(1);
    slot.Invoke(2);
    EXPECT_EQ(log, (Calls{"first 1", "second 2"}));
}

}  // namespace
}  // namespace ws
