/*
 * Turns key and touch events into the state one frame reads, and maps keys to names and back.
 * BeginFrame comes first, clearing the key edges and settling the touches; the press, release and
 * touch calls then fill the frame in. A key's value indexes both the name table and the bit sets.
 */
#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ws {

namespace {
// Indexed by the value of Key, so the order must follow the enum: "a" sits at 1, as Key::A does.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "unknown", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space", "return",
    "escape", "tab", "backspace", "left", "right", "up", "down", "f1", "f2", "f3", "f4", "f5", "f6", "f7",
    "f8", "f9", "f10", "f11", "f12", "minus", "equals", "comma", "period", "slash", "semicolon", "apostrophe",
    "leftbracket", "rightbracket", "backslash", "grave", "leftshift", "rightshift", "leftctrl", "rightctrl",
    "leftalt", "rightalt", "home", "end", "pageup", "pagedown", "insert", "delete"};
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "enter") lower = "return";
    if (lower == "esc") lower = "escape";
    // Starts at 1, so the name "unknown" gives nullopt and not Key::Unknown.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

std::string KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    std::string name(i < kNames.size() ? kNames[i] : "unknown");
    // Only one-character names are raised: Key::W gives "W", while Key::F5 stays "f5".
    if (name.size() == 1) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void Input::BeginFrame() {
    down_.reset();
    up_.reset();
    // Must run before the phases are reset, or an ended touch would turn stationary and stay.
    // held_ is left alone: a key stays held until its release.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

void Input::PressKey(Key key) {
    if (key < Key::Unknown || key >= Key::Count) return;
    down_.set(Bit(key));
    held_.set(Bit(key));
}

// A key pressed and released within one frame reads as down and up, but not as held.
void Input::ReleaseKey(Key key) {
    if (key < Key::Unknown || key >= Key::Count) return;
    up_.set(Bit(key));
    held_.reset(Bit(key));
}

Touch* Input::FindTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void Input::BeginTouch(int fingerId, Vec2 position) { touches_.push_back({fingerId, TouchPhase::Began, position}); }

void Input::MoveTouch(int fingerId, Vec2 position) {
    if (Touch* t = FindTouch(fingerId)) {
        // A touch that began this frame keeps Began, so its start is still seen; only its position
        // moves.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        t->position = position;
    }
}

void Input::EndTouch(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    if (t && t->phase == TouchPhase::Began) {
        // Began and ended within one frame: the game still sees both, as two entries.
        touches_.push_back({fingerId, TouchPhase::Ended, position});
        return;
    }
    // An end for a finger not being followed is still reported, as a lone Ended entry.
    if (!t) {
        touches_.push_back({fingerId, TouchPhase::Ended, position});
        return;
    }
    t->phase = TouchPhase::Ended;
    t->position = position;
}

// Keeps the last known position; unlike EndTouch, an unknown finger adds nothing.
void Input::CancelTouch(int fingerId) {
    if (Touch* t = FindTouch(fingerId)) t->phase = TouchPhase::Canceled;
}

}  // namespace ws
