// Interface controls as scene components, without drawing: a renderer reads them later. Every control
// has a rectangle in the 414 x 736 portrait reference frame (origin bottom-left) for hit testing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace ws {

inline constexpr float kReferenceWidth = 414.0f;
inline constexpr float kReferenceHeight = 736.0f;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// Where the reference frame sits in a drawable of any size: scaled uniformly to fit and centred, with
// bars on the long side. Pixels here count from the drawable's bottom-left corner.
struct ReferenceViewport {
    float scale = 1, x = 0, y = 0;
    static ReferenceViewport Fit(int drawableWidth, int drawableHeight);
    Vec2 ToPixels(Vec2 reference) const { return {x + reference.x * scale, y + reference.y * scale}; }
    Vec2 ToReference(Vec2 pixels) const { return {(pixels.x - x) / scale, (pixels.y - y) / scale}; }
};

class UiElement : public Component {
public:
    Rect rect;
};

class Button : public UiElement {
public:
    bool interactable = true;
    bool pressed = false;  // held down by a touch that began on it; the window's input sets it
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // A tap: the listeners run in order when the button is interactable and live.
    bool Click();

private:
    std::vector<std::function<void()>> listeners_;
};

class ToggleGroup;

class Toggle : public UiElement {
public:
    bool interactable = true;
    Ref<ToggleGroup> group;
    // Joins a group, leaving the one it was in; joining while on turns the group's others off.
    void SetGroup(ToggleGroup& g);

    bool isOn() const { return isOn_; }
    // A change made from code notifies the listeners like a tap does; setting the same state does not.
    void SetIsOn(bool on);
    // A tap: turns the toggle on (in a group) or flips it (alone).
    bool Click();
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

private:
    bool isOn_ = false;
    std::vector<std::function<void(bool)>> listeners_;
};

// At most one toggle of a group is on: turning one on turns the others off.
class ToggleGroup : public Component {
public:
    void NotifyOn(Toggle& on);
    void Register(Toggle& t);
    void Unregister(const Toggle& t);

private:
    std::vector<Ref<Toggle>> members_;
};

enum class TextAlign { Left, Center, Right };

// One line of text, centred vertically in its rectangle.
class Text : public UiElement {
public:
    std::string text;
    float fontSize = 24.0f;  // in reference units
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
};

class Image : public UiElement {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;  // what a renderer draws: "star", "lock", "frame" (a border only); empty: a rounded rectangle
    float cornerRadius = 10.0f;
    // Drawn over the whole frame just before this image: popups dim the game behind them.
    Color backdrop{0, 0, 0, 0};
};

// While live, the object it is on is a modal canvas (an ad on screen): a touch reaches only the controls
// below it, and no key or swipe reaches the game.
class ModalCanvas : public Component {};

// Lays its active children's controls out in rows, left to right and top to bottom, inside its own
// rectangle; a child without a control, or switched off, takes no cell.
class GridLayout : public UiElement {
public:
    Vec2 cellSize{64.0f, 64.0f};
    Vec2 spacing{12.0f, 12.0f};
    int columns = 4;

    void Arrange();  // places every child's controls; runs every frame too

protected:
    void OnUpdate() override { Arrange(); }

private:
    int reportedColumns_ = 1;  // the last bad column count reported, so it is said once
};

}  // namespace ws
