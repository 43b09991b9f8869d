// What the game's own screenshots are judged by, for the tests that play the real window or the page
// beside a headless twin taken through the same steps: colour tests for the pieces and text, and where
// the twin's camera sees the player and the board's cells.
#pragma once

#include <algorithm>
#include <string>

#include "app/HeadlessGame.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "support/Picture.h"

namespace ws::testing {

inline bool PlayerBlue(Rgb c) { return c.b > 170 && c.b > c.r + 70; }
inline bool Bright(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
inline bool FloorTile(Rgb c) { return std::min({c.r, c.g, c.b}) > 140 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 60; }

// Blue-dominant points of a small square around a point of the reference frame.
inline int PlayerPixelsNear(const Picture& p, Vec2 at) { return p.Count({at.x - 4, at.y - 4, 9, 9}, PlayerBlue); }

// The live board's camera and its player, in the twin.
struct TwinBoard {
    Camera* camera = nullptr;
    GameObject* player = nullptr;
    LevelInfo* info = nullptr;
    Vec2 Seen(Vec3 world) const { return camera->WorldToReference(world); }
    Vec2 PlayerSeen() const { return Seen(player->position() + Vec3(0, 0.5f * info->CellSize, 0)); }
    Vec2 CellSeen(int x, int y) const { return Seen(info->grid->GetWorldPosition(x, y)); }
};

inline GameObject* Tagged(GameObject& o, const std::string& tag) {
    if (o.CompareTag(tag) && o.activeInHierarchy()) return &o;
    for (const auto& child : o.children())
        if (GameObject* found = Tagged(*child, tag)) return found;
    return nullptr;
}

inline TwinBoard LiveBoard(app::HeadlessGame& twin) {
    GameObject* live = twin.Find("LevelLoader")->GetComponent<LevelLoader>()->CurrentSpawnedLevel.get();
    if (!live) return {};
    return {live->GetComponent<Camera>(), Tagged(*live, "Player"), live->GetComponent<LevelInfo>()};
}

inline Rect RectOf(app::HeadlessGame& twin, const std::string& path) { return twin.Find(path)->GetComponent<UiElement>()->rect; }

}  // namespace ws::testing
