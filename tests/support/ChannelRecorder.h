// Notes every raise of a notification channel with its arguments, from its making to its end; tests
// read the calls back in order. One argument is kept as itself, several as a tuple.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Channel.h"

namespace ws::test {

template <class... Args>
class ChannelRecorder {
public:
    using Call = std::conditional_t<sizeof...(Args) == 1, std::decay_t<std::tuple_element_t<0, std::tuple<Args..., void>>>,
                                    std::tuple<std::decay_t<Args>...>>;

    explicit ChannelRecorder(Channel<void(Args...)>& channel) : channel_(channel) {
        channel_.Add(HandlerKey{this, nullptr}, [this](Args... args) { calls_.push_back(Call(args...)); });
    }
    ~ChannelRecorder() { channel_.Remove(HandlerKey{this, nullptr}); }
    ChannelRecorder(const ChannelRecorder&) = delete;
    ChannelRecorder& operator=(const ChannelRecorder&) = delete;

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t count() const { return calls_.size(); }
    // The calls so far, leaving the recorder empty.
    std::vector<Call> Take() { return std::exchange(calls_, {}); }
    void Clear() { calls_.clear(); }

private:
    Channel<void(Args...)>& channel_;
    std::vector<Call> calls_;
};

template <class... Args>
ChannelRecorder(Channel<void(Args...)>&) -> ChannelRecorder<Args...>;

}  // namespace ws::test
