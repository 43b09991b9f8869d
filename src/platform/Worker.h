// One background thread for work that must not hold up a frame (a search, say). Jobs run one at a time
// in the order posted; the frame loop polls for finished results, each with the ticket it was posted
// with, and drops those it no longer wants. Nothing of the scene is touched off the frame loop's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace ws {

template <class Result>
class Worker {
public:
    using Job = std::function<Result()>;

    Worker() = default;
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            pending_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();  // waits for the job running, if any
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The job gets the ticket back with its result; the thread starts with the first job.
    void Post(uint64_t ticket, Job job) {
        {
            std::lock_guard lock(mutex_);
            pending_.emplace_back(ticket, std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    // A finished result, oldest first, or nothing.
    std::optional<std::pair<uint64_t, Result>> Take() {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return std::nullopt;
        auto out = std::move(done_.front());
        done_.pop_front();
        return out;
    }

    // Blocks until every job posted so far has run.
    void Drain() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) return;
            auto [ticket, job] = std::move(pending_.front());
            pending_.pop_front();
            busy_ = true;
            lock.unlock();
            Result result = job();
            lock.lock();
            busy_ = false;
            done_.emplace_back(ticket, std::move(result));
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::pair<uint64_t, Job>> pending_;
    std::deque<std::pair<uint64_t, Result>> done_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ws
