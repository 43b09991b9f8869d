/*
 * Turns a LevelData into a template whose build function fills a root object with the level's
 * groups, pieces, floor and camera. Each piece becomes one object under its layer's group, given
 * its components by a builder chosen by kind. Transporters and switches also enter their pointers
 * in Built under the piece's id. When every piece stands, later passes use those maps to link pads
 * to end points and walls to switches, then to number the linked pieces and add arrows. The passes
 * must run in that order, because the numbers and arrows are worked out from the links.
 */
#include "content/LevelPieces.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "content/CameraFraming.h"
#include "content/Clips.h"
#include "content/Effects.h"
#include "flow/LevelInfo.h"
#include "motion/DeathEffect.h"
#include "motion/UnitAnimations.h"
#include "motion/UnitMover.h"
#include "objects/Battery.h"
#include "objects/ChargeLights.h"
#include "objects/CollectableStar.h"
#include "objects/ScaleAnimDelay.h"
#include "objects/SpikeCones.h"
#include "objects/SwitchEffect.h"
#include "objects/SwitchToggle.h"
#include "objects/Teleporter.h"
#include "objects/ToggleableWall.h"
#include "objects/Transporter.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Trigger.h"
#include "platform/Tween.h"
#include "ui/UiBlockAction.h"

namespace ws::content {

namespace {

// Shares of a cell: a unit's box, and the trigger boxes of the things it slides into.
constexpr float kUnitBox = 0.8f;
// Along one axis a unit's box meets a trigger when their centres are 0.4 + 0.25 = 0.65 of a cell
// apart, so a unit resting in the next cell, a whole cell away, does not touch it.
constexpr float kTriggerBox = 0.5f;
// Obstacles stand lower than a unit so that nothing behind them is hidden.
constexpr float kObstacleHeight = 0.5f;

// The size is in the object's own units, so callers multiply by the cell size unless the object is
// itself scaled. The material list starts with one entry; a caller that needs more appends to it
// through the returned reference.
MeshRenderer& Mesh(GameObject& o, const std::string& mesh, Color color, Vec3 size) {
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.materials = {Material{color}};
    return r;
}

BoxCollider& Box(GameObject& o, float size, bool trigger) {
    auto& box = o.AddComponent<BoxCollider>();
    return box.SetSize(Vec3(size)).SetTrigger(trigger);
}

AudioSource& Source(GameObject& o, const AudioClipPtr& clip) {
    auto& source = o.AddComponent<AudioSource>();
    source.clip = clip;
    return source;
}

// Pointers are borrowed from the objects under the level's root and used only while one build
// runs. Ids must be unique, since a repeated one would replace the earlier entry. As pads and
// switches hold just their own kind, looking up an id there also checks that it names the right
// sort of piece.
struct Built {
    std::map<int, GameObject*> objects;
    std::map<int, Transporter*> pads;
    std::map<int, SwitchToggle*> switches;
};

void BuildUnit(GameObject& o, const Piece& p, float cs) {
    auto& mover = o.AddComponent<UnitMover>();
    mover.left = p.left;
    mover.right = p.right;
    mover.up = p.up;
    mover.down = p.down;
    mover.isMainPlayer = p.isMainPlayer;
    auto& death = o.AddComponent<DeathEffect>();
    // One colour serves both the death effect and the body, so the burst matches the unit it comes
    // from.
    const Color colour = p.isMainPlayer ? Color{0.2f, 0.6f, 1.0f, 1} : Color{0.85f, 0.55f, 0.2f, 1};
    death.DeathPS = UnitDeathEffect(colour, cs);
    death.isMainPlayer = p.isMainPlayer;
    // The unit's box keeps its size while the unit shrinks into a pad and grows back at the end point,
    // so its steps meet the pieces at the same moments whenever the next swipe comes.
    Box(o, kUnitBox * cs, false).SetKeepsSize(true);
    // The mesh sits on a child so that it can bob while the box and the mover on the parent stay
    // where they are.
    auto& body = o.engine().CreateObject("Body", &o);
    Mesh(body, p.isMainPlayer ? "player" : "unit", colour, Vec3(kUnitBox * cs));
    // Other units end here: the tag, the bob and UnitAnimations belong to the main player alone.
    if (!p.isMainPlayer) return;
    o.SetTag("Player");
    auto& idle = body.AddComponent<TweenAnimation>();  // a gentle bob of the body, not of the unit
    idle.property = TweenProperty::LocalPositionAxis;
    idle.axis = Axis::Y;
    idle.to = Vec3(0.08f * cs);
    idle.duration = 0.6f;
    idle.loops = -1;
    idle.loopType = LoopType::Yoyo;
    idle.ease = Ease::InOutQuad;
    // The tween does not start by itself; it is handed to UnitAnimations below.
    idle.autoPlay = false;
    o.AddComponent<UnitAnimations>().IdealAnimation = &idle;
}

// A star turns slowly until a unit collects it.
void BuildStar(GameObject& o, float cs) {
    const GameClips& clips = Clips();
    auto& star = o.AddComponent<CollectableStar>();
    Box(o, kTriggerBox * cs, true);
    Source(o, clips.starCollect);
    auto& mesh = o.engine().CreateObject("StarMesh", &o);
    // Leant back, so that turning about the vertical it shows its face from every side, never an edge.
    auto& lean = o.engine().CreateObject("Lean", &mesh);
    // Lean is the tilt's pivot, on the axis of the spin. Shape is then pushed 0.3 of a cell down
    // the tilted axis, so the point half the star's 0.6 size above Shape's origin stays on that
    // axis while the star turns.
    lean.SetLocalPosition({0.0f, 0.35f * cs, 0.0f}, Motion::Jump);
    lean.SetLocalRotation(glm::angleAxis(glm::radians(-65.0f), Vec3(1, 0, 0)));
    auto& shape = o.engine().CreateObject("Shape", &lean);
    shape.SetLocalPosition({0.0f, -0.3f * cs, 0.0f}, Motion::Jump);
    Mesh(shape, "star", {1.0f, 0.82f, 0.15f, 1}, Vec3(0.6f * cs));
    // The spin goes on the outermost node, so the tilt is carried round with it and the axis stays
    // vertical. A relative 360 degrees at linear pace ends each loop facing as it began, without a
    // visible join: 120 degrees a second.
    auto& spin = mesh.AddComponent<TweenAnimation>();
    spin.property = TweenProperty::Rotation;
    spin.rotateMode = RotateMode::Literal;
    spin.to = {0.0f, 360.0f, 0.0f};
    spin.relative = true;
    spin.duration = 3.0f;
    spin.ease = Ease::Linear;
    spin.loops = -1;
    spin.looksOnly = true;  // nothing in the game reads the turn: it is worked out only for a frame drawn
    star.starMesh = &mesh;
    star.starColletedParticalSystem = StarCollectEffect();
    star.myCollectClip = clips.starCollect;
}

// The teleporter carries a light for each battery on its board, the first ones nearest the player.
void BuildTeleporter(GameObject& o, float cs, int batteries) {
    const GameClips& clips = Clips();
    auto& teleporter = o.AddComponent<Teleporter>();
    Box(o, kTriggerBox * cs, true);
    Source(o, clips.teleportWin);
    auto& lights = o.AddComponent<ChargeLights>();
    // The ring and the lights take their first colours from ChargeLights' own fields, so the
    // component and its meshes start out in agreement.
    lights.teleporter = &teleporter;
    lights.ring = &Mesh(o, "teleporter", lights.ringColor, Vec3(0.8f * cs, 0.1f * cs, 0.8f * cs));
    // At most eight lights fit on the ring; a ninth battery adds none.
    const int shown = std::min(batteries, 8);
    for (int i = 0; i < shown; ++i) {
        // Lights spread evenly over 300 degrees, with angle 0 on the -z side and a 60 degree gap
        // left on the +z side. Three lights stand at -150, 0 and 150 degrees; a single one stands
        // at 0, and testing for it avoids dividing by zero.
        const float spread = shown > 1 ? glm::radians(300.0f) * (static_cast<float>(i) / static_cast<float>(shown - 1) - 0.5f) : 0.0f;
        auto& light = o.engine().CreateObject("ChargeLight", &o);
        light.SetLocalPosition({0.345f * cs * std::sin(spread), 0.04f * cs, -0.345f * cs * std::cos(spread)}, Motion::Jump);
        lights.lights.push_back(&Mesh(light, "sphere", lights.lightOff, Vec3(0.17f * cs)));
    }
    auto& active = o.engine().CreateObject("ActiveEffect", &o).AddComponent<ParticleEffect>();
    // The huge duration makes the effect endless in practice, so it does not run out during a
    // level.
    active.effect = "teleporter-active";
    active.duration = 1e9f;
    teleporter.TeleporterActivePS = &active;
    teleporter.winTeleportClip = clips.teleportWin;
}

void BuildBattery(GameObject& o, const Piece& p, float cs) {
    const GameClips& clips = Clips();
    auto& battery = o.AddComponent<Battery>();
    battery.MyTrigger = &Box(o, kTriggerBox * cs, true);
    battery.MoveSpeed = p.moveSpeed;
    battery.myCollectClip = clips.batteryCollect;
    Source(o, clips.batteryCollect);
    Mesh(o, "battery", {0.3f, 1.0f, 0.5f, 1}, Vec3(0.3f * cs, 0.5f * cs, 0.3f * cs));
}

// The end point is not set here, because the pad it names may come later in the list; Wire sets it
// from the entry made in the last line.
void BuildTransporter(GameObject& o, const Piece& p, float cs, Built& built) {
    auto& pad = o.AddComponent<Transporter>();
    Box(o, kTriggerBox * cs, true);
    pad.TakeMyColor = p.takeMyColor;
    pad.MyColor = p.color;
    pad.myMeshRenderer = &Mesh(o, "pad", p.color, Vec3(0.8f * cs, 0.05f * cs, 0.8f * cs));
    built.pads[p.id] = &pad;
}

void BuildSwitch(GameObject& o, const Piece& p, float cs, Built& built) {
    auto& sw = o.AddComponent<SwitchToggle>();
    Box(o, kTriggerBox * cs, true);
    sw.MyColor = p.color;
    auto& mesh = Mesh(o, "switch", {0.5f, 0.5f, 0.5f, 1}, Vec3(0.7f * cs, 0.08f * cs, 0.7f * cs));
    mesh.materials.push_back(Material{p.color});  // the second material shows the switch's colour
    sw.myMeshRenderer = &mesh;
    built.switches[p.id] = &sw;
}

void BuildWall(GameObject& o, const Piece& p, float cs) {
    auto& wall = o.AddComponent<ToggleableWall>();
    auto& spikes = o.engine().CreateObject("Spikes", &o);
    // The depth is read from the wall component just added, so the lowered start and the cones'
    // travel share one number. Spikes that start up sit at 0, those that start down at -endValue.
    spikes.SetLocalPosition({0.0f, p.spikesUp ? 0.0f : -wall.endValue, 0.0f}, Motion::Jump);
    // The cones stand on the wall's plate and shrink to points in it as the wall sinks.
    auto& cones = o.engine().CreateObject("Cones", &spikes);
    cones.AddComponent<SpikeCones>().travel = wall.endValue;
    Mesh(cones, "spikes", {0.8f, 0.8f, 0.85f, 1}, Vec3(0.9f * cs, 0.6f * cs, 0.9f * cs));
    wall.SpikeNodes = &spikes;
    // SwitchEffect gets only its renderer here; its switch and its two action lists are filled in
    // by Wire.
    auto& effect = o.AddComponent<SwitchEffect>();
    effect.MyRenderer = &Mesh(o, "wall-base", {1, 1, 1, 1}, Vec3(0.95f * cs, 0.05f * cs, 0.95f * cs));
}

// A menu block: its top goes down when the player's unit arrives.
void BuildBlock(GameObject& o, const Piece& p, float cs) {
    o.SetLocalScale(Vec3(cs));  // the block's top moves 0.2 of its own units: a fifth of a cell
    auto& block = o.AddComponent<UiBlockAction>();
    block.MyType = static_cast<UIBlockType>(p.blockType);
    // No cell size here, unlike the other builders: the object's scale already applies it to the
    // box and the meshes.
    Box(o, kTriggerBox, true);
    Mesh(o, "block-base", {0.25f, 0.25f, 0.3f, 1}, Vec3(0.8f, 0.2f, 0.8f));
    auto& top = o.engine().CreateObject("Top", &o);
    top.SetLocalPosition({0.0f, 0.2f, 0.0f}, Motion::Jump);
    static const Color kTops[] = {{0.3f, 0.85f, 0.4f, 1}, {0.3f, 0.6f, 1.0f, 1}, {0.95f, 0.7f, 0.2f, 1}};
    // Any type but 1 or 2 gets the play mesh, and one outside 0 to 2 takes the first colour, which
    // keeps the index inside the array.
    Mesh(top, p.blockType == 1 ? "block-select" : p.blockType == 2 ? "block-settings" : "block-play",
         kTops[p.blockType >= 0 && p.blockType < 3 ? p.blockType : 0], Vec3(0.7f, 0.1f, 0.7f));
    block.ButtonTop = &top;
}

void BuildPiece(GameObject& o, const Piece& p, float cs, int batteries, Built& built) {
    switch (p.kind) {
        case PieceKind::Obstacle: Mesh(o, "block", {0.45f, 0.47f, 0.55f, 1}, Vec3(cs, kObstacleHeight * cs, cs)); break;
        case PieceKind::Unit: BuildUnit(o, p, cs); break;
        case PieceKind::Star: BuildStar(o, cs); break;
        case PieceKind::Teleporter: BuildTeleporter(o, cs, batteries); break;
        case PieceKind::Battery: BuildBattery(o, p, cs); break;
        case PieceKind::Transporter: BuildTransporter(o, p, cs, built); break;
        case PieceKind::Switch: BuildSwitch(o, p, cs, built); break;
        case PieceKind::Wall: BuildWall(o, p, cs); break;
        case PieceKind::Block: BuildBlock(o, p, cs); break;
    }
    // Added after the builder has run, so the piece's other components and children already exist.
    if (p.scaleIn) o.AddComponent<scaleAnimDelay>();
}

// Pads of one pair, and a switch with its walls, share a mark besides their colour: 1, 2, 3 ... in
// the order the first of each group appears.
void Mark(const LevelData& data, Built& built) {
    // Pairs and switches count separately, so the first pair and the first switch both carry 1.
    int pairs = 0, switches = 0;
    for (const Piece& p : data.pieces) {
        if (p.kind == PieceKind::Transporter) {
            auto* pad = built.pads[p.id];
            MeshRenderer* mine = pad->myMeshRenderer.get();
            // A pad already numbered through its partner is passed over. With A and B sending to
            // each other and then C to D, A takes 1 and gives it to B, B is skipped, and C takes
            // 2. An end point that already has a number keeps it, and the pad sending there takes
            // a new one.
            if (!mine || mine->mark != 0) continue;
            mine->mark = ++pairs;
            if (Transporter* end = pad->EndPoint.get())
                if (MeshRenderer* theirs = end->myMeshRenderer.get(); theirs && theirs->mark == 0) theirs->mark = mine->mark;
        } else if (p.kind == PieceKind::Switch) {
            if (MeshRenderer* r = built.switches[p.id]->myMeshRenderer.get()) r->mark = ++switches;
        }
    }
    // Walls wait for a second pass because a wall may stand before its switch in the list. A wall
    // without a switch keeps the mark it had.
    for (const Piece& p : data.pieces) {
        if (p.kind != PieceKind::Wall) continue;
        auto* effect = built.objects[p.id]->GetComponent<SwitchEffect>();
        const SwitchToggle* sw = effect->MySwitch.get();
        const MeshRenderer* swMesh = sw ? sw->myMeshRenderer.get() : nullptr;
        if (MeshRenderer* r = effect->MyRenderer.get(); r && swMesh) r->mark = swMesh->mark;
    }
}

// A pad whose trip has no way back (its end point sends elsewhere) carries an arrow toward its end point.
void MarkOneWay(const LevelData& data, Built& built, float cs) {
    for (const Piece& p : data.pieces) {
        if (p.kind != PieceKind::Transporter) continue;
        Transporter* pad = built.pads[p.id];
        const Transporter* end = pad->EndPoint.get();
        // Skips pads with no end point, pads whose trip leads back, including one that ends at
        // itself, and pads already hidden. The hidden ones must be tested, since an arrow made now
        // would be drawn even though its pad is not.
        if (!end || end->EndPoint.get() == pad || !pad->gameObject().GetComponent<MeshRenderer>()->enabled()) continue;
        // Local positions can be subtracted across layers because the groups all share one origin.
        const Vec3 toward = end->gameObject().localPosition() - pad->gameObject().localPosition();
        if (glm::length(Vec2(toward.x, toward.z)) < 1e-4f) continue;
        auto& arrow = pad->gameObject().engine().CreateObject("OneWayArrow", &pad->gameObject());
        arrow.SetLocalPosition({0.0f, 0.05f * cs, 0.0f}, Motion::Jump);
        // The angle is measured from +z about the vertical: an end point straight along +x gives
        // atan2(1, 0), 90 degrees, which turns +z onto +x.
        arrow.SetLocalRotation(glm::angleAxis(std::atan2(toward.x, toward.z), Vec3(0, 1, 0)));
        Mesh(arrow, "arrow", {0.97f, 0.97f, 1.0f, 1}, Vec3(0.6f * cs, 0.04f * cs, 0.6f * cs));
    }
}

// A piece outside the map (the anchor of a one-way trip) plays its part but is not drawn.
void HideRenderers(GameObject& o) {
    // Renderers are switched off, not removed, so triggers keep working and pointers to the meshes
    // stay good. Only children that exist by now are reached, so this must follow the piece's
    // builder.
    for (MeshRenderer* r : o.GetComponents<MeshRenderer>()) r->SetEnabled(false);
    for (const auto& child : o.children()) HideRenderers(*child);
}

// References between pieces are wired once every piece exists.
void Wire(const LevelData& data, Built& built) {
    for (const Piece& p : data.pieces) {
        GameObject* o = built.objects[p.id];
        if (p.kind == PieceKind::Transporter)
            if (auto it = built.pads.find(p.endPoint); it != built.pads.end()) o->GetComponent<Transporter>()->EndPoint = it->second;
        if (p.kind != PieceKind::Wall) continue;
        auto* effect = o->GetComponent<SwitchEffect>();
        auto* wall = o->GetComponent<ToggleableWall>();
        // An id that names no switch leaves MySwitch unset; find, unlike the index operator, adds
        // no null entry to the map.
        if (auto it = built.switches.find(p.mySwitch); it != built.switches.end()) effect->MySwitch = it->second;
        // Actions join the list in the order of their names, and a repeated name is added twice.
        // Names other than these two add nothing.
        const auto add = [wall](ActionList& list, const std::vector<std::string>& names) {
            for (const std::string& name : names) {
                if (name == "MoveUpSpike") list.Add<&ToggleableWall::MoveUpSpike>(*wall, name);
                if (name == "MoveDownSpike") list.Add<&ToggleableWall::MoveDownSpike>(*wall, name);
            }
        };
        add(effect->SwitchTurnOn, p.turnOn);
        add(effect->SwitchTurnOff, p.turnOff);
    }
}

}  // namespace

TemplatePtr MakeLevelTemplate(std::shared_ptr<const LevelData> data) {
    auto t = std::make_shared<Template>();
    t->name = data->name;
    // The function holds a share of the data, so the template can build after its maker has let
    // go. The data is const and Built is local, so one build leaves nothing behind for the next.
    // The data must not be null: its name is read above at once.
    t->build = [data](GameObject& root) {
        Engine& engine = root.engine();
        auto& info = root.AddComponent<LevelInfo>();
        info.GridSize = {data->width, data->height};
        info.CellSize = data->cellSize;
        info.OriginPosition = data->origin;
        info.isMenuLevel = data->isMenuLevel;

        std::map<std::string, GameObject*> groups;
        for (const std::string& layer : data->layers) {
            auto& group = engine.CreateObject(layer, &root);
            group.AddComponent<TileMap>();
            groups[layer] = &group;
        }
        // The index operator gives null for a layer the data does not list. The same holds for a
        // piece's layer below, so each one must be in data->layers for the piece to land in its
        // group.
        info.ObsticalTileMap = groups[kObstacleLayer];
        info.MovingUnitTileMap = groups[kUnitLayer];
        info.StarTileMap = groups[kStarLayer];

        Built built;
        const float cs = data->cellSize;
        // Counted before any piece is built, since the teleporter may precede its batteries in the
        // list.
        const auto batteries = static_cast<int>(
            std::count_if(data->pieces.begin(), data->pieces.end(), [](const Piece& p) { return p.kind == PieceKind::Battery; }));
        for (const Piece& p : data->pieces) {
            const std::string name = p.name.empty() ? p.layer + "-" + std::to_string(p.id) : p.name;
            auto& o = engine.CreateObject(name, groups[p.layer]);
            // The cell's y runs along world z. With a cell size of 2 and the origin at zero, cell
            // (3, 1) lands at (6, 0, 2).
            const Vec3 anchor = data->origin + Vec3(static_cast<float>(p.cell.x) * cs, 0.0f, static_cast<float>(p.cell.y) * cs);
            o.SetLocalPosition(anchor, Motion::Jump);  // groups sit at the board's origin
            BuildPiece(o, p, cs, batteries, built);
            built.objects[p.id] = &o;
            // In a map 8 wide, x from 0 to 7 is inside. A piece beyond the edge is still
            // registered, so pads can send to it.
            if (p.cell.x < 0 || p.cell.y < 0 || p.cell.x >= data->width || p.cell.y >= data->height) HideRenderers(o);
        }
        Wire(*data, built);
        Mark(*data, built);
        MarkOneWay(*data, built, cs);

        auto& floor = root.AddComponent<FloorTiles>();
        floor.cells = info.GridSize;
        floor.cellSize = cs;
        floor.origin = data->origin;
        // The camera is framed on the grid alone, so pieces outside the map do not widen the view.
        FrameBoard(root.AddComponent<Camera>(), BoundsOfBoard(info.GridSize, cs, data->origin));
    };
    return t;
}

}  // namespace ws::content
