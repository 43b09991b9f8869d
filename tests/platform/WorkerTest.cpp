// The background worker: jobs run off the calling thread, in order, and their results come back with
// their tickets when polled.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Worker.h"

namespace ws {
namespace {

// Checks the worker's contract from the posting side: jobs go in with a ticket, run on another
// thread, and are collected by polling, which yields nothing when no result is ready.
TEST(WorkerTest, ResultsComeBackInOrderWithTheirTicketsFromAnotherThread) {
    Worker<std::thread::id> worker;
    EXPECT_FALSE(worker.Take()) << "nothing posted yet";
    for (uint64_t ticket = 1; ticket <= 3; ++ticket) worker.Post(ticket, [] { return std::this_thread::get_id(); });
    // Waits for the posted jobs; without it the polls below would race with the worker thread.
    worker.Drain();
    for (uint64_t ticket = 1; ticket <= 3; ++ticket) {
        const auto done = worker.Take();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->first, ticket);
        EXPECT_NE(done->second, std::this_thread::get_id());
    }
    EXPECT_FALSE(worker.Take());
}

TEST(WorkerTest, GoingAwayWaitsForTheJobRunningAndDropsTheRest) {
    std::atomic<int> ran{0};
    // Declared outside the block, since the jobs hold references to these until the worker is
    // gone.
    std::atomic<bool> begun{false}, release{false};
    std::thread releaser;
    {
        Worker<int> worker;
        worker.Post(1, [&] {
            begun = true;
            while (!release) std::this_thread::yield();
            return ++ran;
        });
        worker.Post(2, [&] { return ++ran; });
        while (!begun) std::this_thread::yield();
        releaser = std::thread([&] {
            // The delay lets the worker's destructor start while job 1 still spins, with job 2
            // queued behind it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    }
    releaser.join();
    EXPECT_EQ(ran.load(), 1) << "the job that had begun finished; the one waiting was dropped";
}

}  // namespace
}  // namespace ws
