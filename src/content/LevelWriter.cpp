/*
 * Turns a LevelData into the text of a Tiled map. WriteLevelFile builds one JSON tree: the map
 * settings and properties first, then an object group for each entry of level.layers, filled by
 * scanning the pieces for that layer's name, and last the next free ids. The helpers in the
 * unnamed namespace supply each object's class and its list of properties. Nothing is kept between
 * calls and no file is opened: the caller gets a string.
 */
#include "content/LevelWriter.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace ws::content {

namespace {

using nlohmann::json;

constexpr int kTile = 32;

// The names are part of the file format, so renaming one changes how existing maps and written
// ones agree.
const char* ClassOf(PieceKind kind) {
    switch (kind) {
        case PieceKind::Obstacle: return "Obstacle";
        case PieceKind::Unit: return "UnitMover";
        case PieceKind::Star: return "CollectableStar";
        case PieceKind::Teleporter: return "Teleporter";
        case PieceKind::Battery: return "Battery";
        case PieceKind::Transporter: return "Transporter";
        case PieceKind::Switch: return "SwitchToggle";
        case PieceKind::Wall: return "ToggleableWall";
        case PieceKind::Block: return "UiBlockAction";
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new kind lacks its case.
    return "";
}

json Property(const char* name, const char* type, json value) { return {{"name", name}, {"type", type}, {"value", std::move(value)}}; }

// Tiled writes colours as #AARRGGBB, so alpha goes first. Channels are clamped to 0..1 and
// rounded: 0.5 gives 127.5 + 0.5 = 128, written 80. The buffer holds exactly the hash, eight
// digits and the closing zero.
std::string Colour(Color c) {
    const auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte(c.a), byte(c.r), byte(c.g), byte(c.b));
    return text;
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Leaves out values that equal the defaults in Piece, so those defaults and the tests here must
// change together. Links, colours and the block type are written even at their defaults.
json Properties(const Piece& p) {
    json props = json::array();
    switch (p.kind) {
        case PieceKind::Unit:
            if (p.isMainPlayer) props.push_back(Property("isMainPlayer", "bool", true));
            if (!p.left) props.push_back(Property("left", "bool", false));
            if (!p.right) props.push_back(Property("right", "bool", false));
            if (!p.up) props.push_back(Property("up", "bool", false));
            if (!p.down) props.push_back(Property("down", "bool", false));
            break;
        case PieceKind::Battery:
            if (p.moveSpeed != 10.0f) props.push_back(Property("MoveSpeed", "float", p.moveSpeed));
            break;
        case PieceKind::Transporter:
            props.push_back(Property("EndPoint", "object", p.endPoint));
            props.push_back(Property("MyColor", "color", Colour(p.color)));
            if (p.takeMyColor) props.push_back(Property("TakeMyColor", "bool", true));
            break;
        case PieceKind::Switch: props.push_back(Property("MyColor", "color", Colour(p.color))); break;
        case PieceKind::Wall:
            props.push_back(Property("MySwitch", "object", p.mySwitch));
            if (!p.turnOn.empty()) props.push_back(Property("SwitchTurnOn", "string", Join(p.turnOn)));
            if (!p.turnOff.empty()) props.push_back(Property("SwitchTurnOff", "string", Join(p.turnOff)));
            break;
        case PieceKind::Block: props.push_back(Property("MyType", "int", p.blockType)); break;
        default: break;
    }
    if (p.scaleIn) props.push_back(Property("scaleAnimDelay", "bool", true));
    return props;
}

}  // namespace

// The par written is the argument, not level.par; a negative one leaves the property out.
std::string WriteLevelFile(const LevelData& level, const std::string& title, int par) {
    json map = {{"type", "map"},          {"version", "1.8"},     {"tiledversion", "1.8.2"}, {"orientation", "orthogonal"},
                {"renderorder", "right-down"}, {"infinite", false}, {"width", level.width},    {"height", level.height},
                {"tilewidth", kTile},     {"tileheight", kTile},  {"compressionlevel", -1},  {"tilesets", json::array()}};
    json props = json::array({Property("title", "string", title), Property("CellSize", "float", level.cellSize)});
    if (par >= 0) props.push_back(Property("par", "int", par));
    if (level.scaleIn) props.push_back(Property("scaleAnimDelay", "bool", true));
    map["properties"] = props;

    int maxId = 0;
    json layers = json::array();
    for (std::size_t i = 0; i < level.layers.size(); ++i) {
        json objects = json::array();
        for (const Piece& p : level.pieces) {
            // Pieces keep their file order within a layer, and one whose layer is not in
            // level.layers is not written.
            if (p.layer != level.layers[i]) continue;
            maxId = std::max(maxId, p.id);
            // Tiled's y grows downwards while cell.y grows upwards, so rows are flipped: at height
            // 5, cell (2, 0) lands at x 64, y 128, and cell (2, 4) at y 0.
            json o = {{"id", p.id},
                      {"name", p.name},
                      {"type", ClassOf(p.kind)},
                      {"x", p.cell.x * kTile},
                      {"y", (level.height - 1 - p.cell.y) * kTile},
                      {"width", kTile},
                      {"height", kTile},
                      {"rotation", 0},
                      {"visible", true}};
            if (json pp = Properties(p); !pp.empty()) o["properties"] = pp;
            objects.push_back(o);
        }
        layers.push_back({{"type", "objectgroup"}, {"id", i + 1}, {"name", level.layers[i]}, {"draworder", "topdown"}, {"opacity", 1},
                          {"visible", true}, {"x", 0}, {"y", 0}, {"objects", objects}});
    }
    map["layers"] = layers;
    map["nextlayerid"] = level.layers.size() + 1;
    // One above the highest id written, so objects added later in Tiled get unused ids; with no
    // pieces it is 1.
    map["nextobjectid"] = maxId + 1;
    return map.dump(1) + "\n";
}

}  // namespace ws::content
