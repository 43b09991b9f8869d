// Keys and touches as the game reads them: what went up or down during this frame, and the touches
// with their phase and screen position (y grows upward). An input source fills it once per frame.
#pragma once

#include <optional>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace ws {

// Physical key positions (a QWERTY layout's names), so every layout plays the same.
enum class Key : int {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, Escape, Tab, Backspace, Left, Right, Up, Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Semicolon, Apostrophe, LeftBracket, RightBracket, Backslash, Grave,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, Home, End, PageUp, PageDown, Insert, Delete,
    Count
};

// "W", "e", "space", "F5", "left" ... (case-insensitive); nullopt for a name that is no key.
std::optional<Key> KeyFromName(std::string_view name);
std::string KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};  // screen pixels, origin bottom-left
};

class Input {
public:
    bool GetKeyDown(Key key) const { return Has(down_, key); }  // went down during this frame
    bool GetKeyUp(Key key) const { return Has(up_, key); }      // went up during this frame
    bool GetKey(Key key) const { return Has(held_, key); }      // is held now
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // Used by input sources.
    void BeginFrame();  // forgets this frame's edges; ended touches go, the rest turn stationary
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void BeginTouch(int fingerId, Vec2 position);
    void MoveTouch(int fingerId, Vec2 position);
    void EndTouch(int fingerId, Vec2 position);
    void CancelTouch(int fingerId);

private:
    Touch* FindTouch(int fingerId);
    // One bit a key: a key press allocates nothing.
    using KeySet = std::bitset<static_cast<std::size_t>(Key::Count)>;
    static std::size_t Bit(Key key) { return static_cast<std::size_t>(key); }
    static bool Has(const KeySet& set, Key key) { return key >= Key::Unknown && key < Key::Count && set.test(Bit(key)); }
    KeySet down_, up_, held_;
    std::vector<Touch> touches_;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of every frame, right after Input::BeginFrame.
    virtual void Poll(Input& input) = 0;
};

}  // namespace ws
