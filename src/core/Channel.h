// Event channels: named multicast slots through which components announce things (notifications)
// and ask things (queries) without knowing who listens.
//
// The rules every slot follows:
//  - adding appends; a handler added twice is called twice;
//  - removing takes out one registration of the same owner and operation, the most recent one;
//    removing something that is not registered changes nothing;
//  - a raise calls every handler in the order added, inside the raiser's call, walking the list as it
//    was when the raise began (handlers that add or remove only change later raises);
//  - a raise with no handler does nothing;
//  - a query calls every handler and answers with the last one's value; with no handler it is
//    unanswered (an empty optional);
//  - Subscribe adds and returns a token that removes that registration when it ends, so a component
//    keeps its tokens instead of pairing every Add with a Remove by hand.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ws {

// Identifies one registration: the component it belongs to and the operation it calls.
struct HandlerKey {
    const void* owner = nullptr;
    const void* operation = nullptr;
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

// One distinct address per member function, used as the operation part of a HandlerKey.
// Not const, so that no linker folds two tags into one address.
template <auto Method>
inline char kOperationTag = 0;

template <auto Method, class T>
HandlerKey KeyOf(const T* owner) {
    return {owner, &kOperationTag<Method>};
}

// Class-wide slots register here so that a fresh game (or a fresh test) starts with empty lists.
class ClassWideState {
public:
    using Reset = std::function<void()>;
    static void Register(Reset reset) { Resets().push_back(std::move(reset)); }
    // Empties every class-wide channel and singleton slot.
    static void ResetAll() {
        for (auto& reset : Resets()) reset();
    }

private:
    static std::vector<Reset>& Resets() {
        static std::vector<Reset> resets;
        return resets;
    }
};

// One registration that undoes itself: Reset, or the end of the token, removes the handler from its
// channel, unless the channel has gone first. Move-only; a default token holds nothing.
class Subscription {
public:
    using RemoveFn = void (*)(void* list, HandlerKey key);

    Subscription() = default;
    Subscription(std::weak_ptr<const void> channel, void* list, HandlerKey key, RemoveFn remove)
        : channel_(std::move(channel)), list_(list), key_(key), remove_(remove) {}
    Subscription(Subscription&& other) noexcept
        : channel_(std::move(other.channel_)), list_(other.list_), key_(other.key_), remove_(std::exchange(other.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            channel_ = std::move(other.channel_);
            list_ = other.list_;
            key_ = other.key_;
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (const RemoveFn remove = std::exchange(remove_, nullptr); remove && !channel_.expired()) remove(list_, key_);
    }
    bool active() const { return remove_ && !channel_.expired(); }

private:
    std::weak_ptr<const void> channel_;  // the channel's life: a token outliving its channel does nothing
    void* list_ = nullptr;
    HandlerKey key_;
    RemoveFn remove_ = nullptr;
};

template <class Fn>
class HandlerList {
public:
    HandlerList() = default;
    // A copy is a channel of its own: tokens of the original never reach it.
    HandlerList(const HandlerList& other) : list_(other.list_) {}
    HandlerList& operator=(const HandlerList& other) {
        list_ = other.list_;
        return *this;
    }

    struct Handler {
        HandlerKey key;
        std::function<Fn> fn;
    };
    using List = std::vector<Handler>;

    void Add(HandlerKey key, std::function<Fn> fn) {
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back({key, std::move(fn)});
        list_ = std::move(next);
    }

    void Remove(HandlerKey key) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == key) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
                return;
            }
        }
    }

    // Adds, and hands back the token that removes this registration.
    [[nodiscard]] Subscription Subscribe(HandlerKey key, std::function<Fn> fn) {
        Add(key, std::move(fn));
        return Subscription(anchor_, this, key, [](void* list, HandlerKey k) { static_cast<HandlerList*>(list)->Remove(k); });
    }

    bool HasHandlers() const { return list_ && !list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    void Clear() { list_.reset(); }

protected:
    // The list as it is now; a raise keeps this copy alive while it walks it.
    std::shared_ptr<const List> Snapshot() const { return list_; }

private:
    std::shared_ptr<const List> list_;
    std::shared_ptr<const char> anchor_ = std::make_shared<const char>();  // dies with the channel
};

template <class Sig>
class Channel;

// A notification: returns nothing.
template <class... Args>
class Channel<void(Args...)> : public HandlerList<void(Args...)> {
public:
    template <auto Method, class T>
    void Add(T* owner) {
        HandlerList<void(Args...)>::Add(KeyOf<Method>(owner), [owner](Args... args) { (owner->*Method)(args...); });
    }
    template <auto Method, class T>
    void Remove(T* owner) {
        HandlerList<void(Args...)>::Remove(KeyOf<Method>(owner));
    }
    template <auto Method, class T>
    [[nodiscard]] Subscription Subscribe(T* owner) {
        return HandlerList<void(Args...)>::Subscribe(KeyOf<Method>(owner), [owner](Args... args) { (owner->*Method)(args...); });
    }
    using HandlerList<void(Args...)>::Add;
    using HandlerList<void(Args...)>::Remove;
    using HandlerList<void(Args...)>::Subscribe;

    void Raise(Args... args) const {
        const auto list = this->Snapshot();
        if (!list) return;
        for (const auto& handler : *list) handler.fn(args...);
    }
};

// A query: every handler runs, the one added last gives the answer.
template <class R, class... Args>
class Channel<R(Args...)> : public HandlerList<R(Args...)> {
public:
    template <auto Method, class T>
    void Add(T* owner) {
        HandlerList<R(Args...)>::Add(KeyOf<Method>(owner), [owner](Args... args) -> R { return (owner->*Method)(args...); });
    }
    template <auto Method, class T>
    void Remove(T* owner) {
        HandlerList<R(Args...)>::Remove(KeyOf<Method>(owner));
    }
    template <auto Method, class T>
    [[nodiscard]] Subscription Subscribe(T* owner) {
        return HandlerList<R(Args...)>::Subscribe(KeyOf<Method>(owner), [owner](Args... args) -> R { return (owner->*Method)(args...); });
    }
    using HandlerList<R(Args...)>::Add;
    using HandlerList<R(Args...)>::Remove;
    using HandlerList<R(Args...)>::Subscribe;

    std::optional<R> Ask(Args... args) const {
        const auto list = this->Snapshot();
        std::optional<R> answer;
        if (!list) return answer;
        for (const auto& handler : *list) answer = handler.fn(args...);
        return answer;
    }
};

// A channel shared by every instance of its owning class; emptied by ClassWideState::ResetAll.
template <class Sig>
class ClassChannel : public Channel<Sig> {
public:
    ClassChannel() {
        ClassWideState::Register([this] { this->Clear(); });
    }
    ClassChannel(const ClassChannel&) = delete;
    ClassChannel& operator=(const ClassChannel&) = delete;
};

// A class-wide channel that anyone may raise but only its owner class may add handlers to.
template <class Owner, class Sig>
class OwnedChannel : private ClassChannel<Sig> {
    friend Owner;

public:
    using ClassChannel<Sig>::Raise;
    using ClassChannel<Sig>::HasHandlers;
    using ClassChannel<Sig>::Count;
};

// A class-wide value that starts at its default in every fresh game.
template <class T>
class ClassValue {
public:
    explicit ClassValue(T initial) : initial_(initial), value_(initial) {
        ClassWideState::Register([this] { value_ = initial_; });
    }
    ClassValue& operator=(T v) {
        value_ = v;
        return *this;
    }
    operator T() const { return value_; }  // NOLINT: reads like the value itself
    T get() const { return value_; }

private:
    T initial_;
    T value_;
};

// A slot that holds at most one callback; setting it replaces what it held.
template <class Sig>
class CallbackSlot {
public:
    void Set(std::function<Sig> fn) { fn_ = std::move(fn); }
    void Clear() { fn_ = nullptr; }
    bool IsSet() const { return static_cast<bool>(fn_); }
    // Calls a copy, so a callback that sets or clears the slot does not destroy itself mid-call.
    template <class... Args>
    void Invoke(Args&&... args) const {
        if (!fn_) return;
        const auto fn = fn_;
        fn(std::forward<Args>(args)...);
    }

private:
    std::function<Sig> fn_;
};

// A class-wide callback slot: emptied by ClassWideState::ResetAll.
template <class Sig>
class ClassCallbackSlot : public CallbackSlot<Sig> {
public:
    ClassCallbackSlot() {
        ClassWideState::Register([this] { this->Clear(); });
    }
};

}  // namespace ws
