#include "content/LevelFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/LevelPieces.h"

namespace ws::content {

namespace {

using nlohmann::json;

const std::map<std::string, PieceKind>& Classes() {
    static const std::map<std::string, PieceKind> classes = {
        {"Obstacle", PieceKind::Obstacle},       {"UnitMover", PieceKind::Unit},
        {"CollectableStar", PieceKind::Star},    {"Teleporter", PieceKind::Teleporter},
        {"Battery", PieceKind::Battery},         {"Transporter", PieceKind::Transporter},
        {"SwitchToggle", PieceKind::Switch},     {"ToggleableWall", PieceKind::Wall},
        {"UiBlockAction", PieceKind::Block},
    };
    return classes;
}

// Reads one map and reports every fault with the file, the object and the field.
class Reader {
public:
    Reader(std::string file, LevelFileResult& out) : file_(std::move(file)), out_(out) {}

    std::shared_ptr<LevelData> Read(const json& map) {
        auto data = std::make_shared<LevelData>();
        if (!map.is_object() || map.value("type", "map") != "map") return Fail("not a Tiled map (the top level must be a JSON object of type \"map\")");
        if (map.value("orientation", "orthogonal") != "orthogonal") return Fail("field orientation: only orthogonal maps are boards");
        if (map.value("infinite", false)) return Fail("field infinite: a board has a fixed size; turn off \"Infinite\" in the map's properties");
        if (!ReadInt(map, "width", data->width) || !ReadInt(map, "height", data->height)) return nullptr;
        ReadInt(map, "tilewidth", tileWidth_);
        ReadInt(map, "tileheight", tileHeight_);
        if (tileWidth_ <= 0 || tileHeight_ <= 0) return Fail("fields tilewidth/tileheight: must be greater than 0");
        if (data->width <= 0 || data->height <= 0) return Fail("fields width/height: a board needs at least one cell");

        const Properties props(map);
        data->cellSize = props.Float(*this, "map", "CellSize", 10.0f);
        data->origin = {props.Float(*this, "map", "OriginX", 0.0f), props.Float(*this, "map", "OriginY", 0.0f),
                        props.Float(*this, "map", "OriginZ", 0.0f)};
        data->isMenuLevel = props.Bool(*this, "map", "isMenuLevel", false);
        data->scaleIn = props.Bool(*this, "map", "scaleAnimDelay", false);
        out_.title = props.String(*this, "map", "title", std::filesystem::path(file_).stem().string());
        if (data->cellSize <= 0) Error("map", "CellSize", "must be greater than 0");

        if (!map.contains("layers") || !map["layers"].is_array()) return Fail("field layers: missing");
        for (const json& layer : map["layers"]) ReadLayer(layer, *data);

        for (const char* needed : {kObstacleLayer, kUnitLayer, kStarLayer})
            if (std::find(data->layers.begin(), data->layers.end(), needed) == data->layers.end())
                Error("map", std::string("layer ") + needed, "missing: every board has object layers named Obstacles, Units and Stars (they may be empty)");
        CheckPlayer(*data);
        CheckReferences(*data);
        return out_.errors.empty() ? data : nullptr;
    }

    void Error(const std::string& where, const std::string& field, const std::string& what) {
        out_.errors.push_back(file_ + ": " + where + ": field " + field + ": " + what);
    }
    void Warning(const std::string& where, const std::string& what) { out_.warnings.push_back(file_ + ": " + where + ": " + what); }

    // The custom properties of a map or an object, read with their expected Tiled types.
    class Properties {
    public:
        explicit Properties(const json& owner) {
            if (owner.contains("properties") && owner["properties"].is_array())
                for (const json& p : owner["properties"])
                    if (p.is_object() && p.contains("name")) byName_[p.value("name", "")] = p;
        }
        bool Has(const std::string& name) const { return byName_.count(name) > 0; }

        bool Bool(Reader& r, const std::string& where, const std::string& name, bool fallback) const {
            const json* p = Typed(r, where, name, {"bool"});
            return p && (*p)["value"].is_boolean() ? (*p)["value"].get<bool>() : fallback;
        }
        float Float(Reader& r, const std::string& where, const std::string& name, float fallback) const {
            const json* p = Typed(r, where, name, {"float", "int"});
            return p && (*p)["value"].is_number() ? (*p)["value"].get<float>() : fallback;
        }
        int Int(Reader& r, const std::string& where, const std::string& name, int fallback) const {
            const json* p = Typed(r, where, name, {"int"});
            return p && (*p)["value"].is_number_integer() ? (*p)["value"].get<int>() : fallback;
        }
        std::string String(Reader& r, const std::string& where, const std::string& name, std::string fallback) const {
            const json* p = Typed(r, where, name, {"string"});
            return p && (*p)["value"].is_string() ? (*p)["value"].get<std::string>() : fallback;
        }
        int Object(Reader& r, const std::string& where, const std::string& name) const {
            const json* p = Typed(r, where, name, {"object"});
            return p && (*p)["value"].is_number_integer() ? (*p)["value"].get<int>() : 0;
        }
        Color Colour(Reader& r, const std::string& where, const std::string& name, Color fallback) const {
            const json* p = Typed(r, where, name, {"color"});
            if (!p || !(*p)["value"].is_string()) return fallback;
            const std::string text = (*p)["value"].get<std::string>();
            if (auto c = ParseColor(text)) return *c;
            r.Error(where, name, "\"" + text + "\" is not a colour (#AARRGGBB or #RRGGBB)");
            return fallback;
        }
        // A property that may be an int or one of the names given.
        int Choice(Reader& r, const std::string& where, const std::string& name, const std::vector<std::string>& names, int fallback) const {
            auto it = byName_.find(name);
            if (it == byName_.end()) return fallback;
            const json& v = it->second["value"];
            if (v.is_number_integer()) return v.get<int>();
            if (v.is_string())
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == v.get<std::string>()) return static_cast<int>(i);
            r.Error(where, name, "expected an int or one of the names play, levelSelect, setting");
            return fallback;
        }

    private:
        const json* Typed(Reader& r, const std::string& where, const std::string& name, std::initializer_list<const char*> types) const {
            auto it = byName_.find(name);
            if (it == byName_.end()) return nullptr;
            const std::string type = it->second.value("type", "string");
            for (const char* t : types)
                if (type == t) return &it->second;
            r.Error(where, name, "is a " + type + " property, expected " + *types.begin());
            return nullptr;
        }
        std::map<std::string, json> byName_;
    };

    static std::optional<Color> ParseColor(const std::string& text) {
        if (text.size() != 7 && text.size() != 9) return std::nullopt;
        if (text[0] != '#') return std::nullopt;
        unsigned value = 0;
        for (std::size_t i = 1; i < text.size(); ++i) {
            const char c = text[i];
            unsigned digit;
            if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
            else return std::nullopt;
            value = value * 16 + digit;
        }
        const auto byte = [&](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
        if (text.size() == 7) return Color{byte(16), byte(8), byte(0), 1.0f};
        return Color{byte(16), byte(8), byte(0), byte(24)};
    }

private:
    std::shared_ptr<LevelData> Fail(const std::string& what) {
        out_.errors.push_back(file_ + ": " + what);
        return nullptr;
    }

    bool ReadInt(const json& j, const char* field, int& out) {
        if (!j.contains(field)) return true;
        if (!j[field].is_number_integer()) {
            Error("map", field, "must be a whole number");
            return false;
        }
        out = j[field].get<int>();
        return true;
    }

    void ReadLayer(const json& layer, LevelData& data) {
        if (!layer.is_object()) return;
        const std::string type = layer.value("type", "");
        if (type == "group") {  // Tiled's layer folders: their object layers count as if at the top
            if (layer.contains("layers") && layer["layers"].is_array())
                for (const json& inner : layer["layers"]) ReadLayer(inner, data);
            return;
        }
        if (type != "objectgroup") return;  // tile and image layers are decoration for the editor
        const std::string name = layer.value("name", "");
        if (std::find(data.layers.begin(), data.layers.end(), name) != data.layers.end()) {
            Error("layer " + name, "name", "two object layers share this name");
            return;
        }
        data.layers.push_back(name);
        if (!layer.contains("objects") || !layer["objects"].is_array()) return;
        for (const json& object : layer["objects"]) ReadObject(object, name, data);
    }

    void ReadObject(const json& o, const std::string& layer, LevelData& data) {
        if (!o.is_object()) return;
        Piece piece;
        piece.id = o.value("id", 0);
        piece.layer = layer;
        const std::string cls = o.contains("class") && o["class"].is_string() && !o["class"].get<std::string>().empty()
                                    ? o["class"].get<std::string>()
                                    : o.value("type", "");
        const std::string where = "object " + std::to_string(piece.id) + (cls.empty() ? "" : " (" + cls + ")");
        piece.name = o.value("name", "");

        if (cls.empty()) {
            if (layer == kObstacleLayer) piece.kind = PieceKind::Obstacle;
            else if (layer == kUnitLayer) piece.kind = PieceKind::Unit;
            else if (layer == kStarLayer) piece.kind = PieceKind::Star;
            else {
                Error(where, "class", "missing: objects outside the Obstacles, Units and Stars layers need a class (" + ClassList() + ")");
                return;
            }
        } else if (auto it = Classes().find(cls); it != Classes().end()) {
            piece.kind = it->second;
        } else {
            Error(where, "class", "unknown class \"" + cls + "\" (known: " + ClassList() + ")");
            return;
        }
        if (layer == kUnitLayer && piece.kind != PieceKind::Unit) Error(where, "class", "the Units layer holds only UnitMover objects");
        if (layer != kUnitLayer && piece.kind == PieceKind::Unit) Error(where, "class", "a UnitMover belongs in the Units layer");
        if (layer == kStarLayer && piece.kind != PieceKind::Star) Error(where, "class", "the Stars layer holds only CollectableStar objects");

        // The cell holding the object's reference point: a rectangle's centre, a point's position.
        double px = o.value("x", 0.0), py = o.value("y", 0.0);
        if (!o.value("point", false)) {
            px += o.value("width", 0.0) / 2.0;
            py += o.value("height", 0.0) / 2.0;
        }
        const int column = static_cast<int>(std::floor(px / tileWidth_));
        const int row = static_cast<int>(std::floor(py / tileHeight_));
        piece.cell = {column, data.height - 1 - row};
        if (column < 0 || column >= data.width || row < 0 || row >= data.height)
            Warning(where, "lies outside the map; the board will not see it");

        const Properties props(o);
        piece.scaleIn = props.Bool(*this, where, "scaleAnimDelay", data.scaleIn && piece.kind != PieceKind::Unit);
        switch (piece.kind) {
            case PieceKind::Unit:
                piece.left = props.Bool(*this, where, "left", true);
                piece.right = props.Bool(*this, where, "right", true);
                piece.up = props.Bool(*this, where, "up", true);
                piece.down = props.Bool(*this, where, "down", true);
                piece.isMainPlayer = props.Bool(*this, where, "isMainPlayer", false);
                break;
            case PieceKind::Battery: piece.moveSpeed = props.Float(*this, where, "MoveSpeed", 10.0f); break;
            case PieceKind::Transporter:
                piece.endPoint = props.Object(*this, where, "EndPoint");
                piece.takeMyColor = props.Bool(*this, where, "TakeMyColor", false);
                piece.color = props.Colour(*this, where, "MyColor", {1, 1, 1, 1});
                if (piece.endPoint == 0 && !props.Has("EndPoint")) Error(where, "EndPoint", "missing: a transporter needs the pad it sends units to");
                break;
            case PieceKind::Switch: piece.color = props.Colour(*this, where, "MyColor", {1, 1, 1, 1}); break;
            case PieceKind::Wall:
                piece.mySwitch = props.Object(*this, where, "MySwitch");
                piece.turnOn = Actions(where, "SwitchTurnOn", props.String(*this, where, "SwitchTurnOn", ""));
                piece.turnOff = Actions(where, "SwitchTurnOff", props.String(*this, where, "SwitchTurnOff", ""));
                piece.spikesUp = props.Bool(*this, where, "SpikesUp", layer == kObstacleLayer);
                if (piece.mySwitch == 0) Error(where, "MySwitch", "missing: a spike wall follows one switch");
                break;
            case PieceKind::Block:
                piece.blockType = props.Choice(*this, where, "MyType", {"play", "levelSelect", "setting"}, 0);
                break;
            default: break;
        }
        data.pieces.push_back(piece);
    }

    std::vector<std::string> Actions(const std::string& where, const std::string& field, const std::string& list) {
        std::vector<std::string> actions;
        std::stringstream in(list);
        std::string item;
        while (std::getline(in, item, ',')) {
            item.erase(0, item.find_first_not_of(" \t"));
            item.erase(item.find_last_not_of(" \t") + 1);
            if (item.empty()) continue;
            if (item != "MoveUpSpike" && item != "MoveDownSpike")
                Error(where, field, "unknown action \"" + item + "\" (a spike wall offers MoveUpSpike and MoveDownSpike)");
            else
                actions.push_back(item);
        }
        return actions;
    }

    void CheckPlayer(const LevelData& data) {
        int players = 0;
        for (const Piece& p : data.pieces)
            if (p.kind == PieceKind::Unit && p.isMainPlayer) ++players;
        if (players == 0) Error("layer Units", "isMainPlayer", "missing: no unit is the player's (set isMainPlayer on one UnitMover)");
        if (players > 1) Error("layer Units", "isMainPlayer", std::to_string(players) + " units are the player's; exactly one may be");
    }

    void CheckReferences(const LevelData& data) {
        std::map<int, PieceKind> kinds;
        for (const Piece& p : data.pieces) kinds[p.id] = p.kind;
        for (const Piece& p : data.pieces) {
            const std::string where = "object " + std::to_string(p.id);
            if (p.kind == PieceKind::Transporter && p.endPoint != 0) {
                auto it = kinds.find(p.endPoint);
                if (it == kinds.end()) Error(where + " (Transporter)", "EndPoint", "names object " + std::to_string(p.endPoint) + ", which is not in this map");
                else if (it->second != PieceKind::Transporter) Error(where + " (Transporter)", "EndPoint", "names object " + std::to_string(p.endPoint) + ", which is no Transporter");
                else if (p.endPoint == p.id) Error(where + " (Transporter)", "EndPoint", "names the pad itself");
            }
            if (p.kind == PieceKind::Wall && p.mySwitch != 0) {
                auto it = kinds.find(p.mySwitch);
                if (it == kinds.end() || it->second != PieceKind::Switch)
                    Error(where + " (ToggleableWall)", "MySwitch", "names object " + std::to_string(p.mySwitch) + ", which is no SwitchToggle of this map");
            }
        }
    }

    static std::string ClassList() {
        std::string list;
        for (const auto& [name, kind] : Classes()) list += (list.empty() ? "" : ", ") + name;
        return list;
    }

    std::string file_;
    LevelFileResult& out_;
    int tileWidth_ = 32, tileHeight_ = 32;
};

}  // namespace

LevelFileResult ParseLevel(const std::string& text, const std::string& path) {
    LevelFileResult result;
    json map;
    try {
        map = json::parse(text);
    } catch (const json::parse_error& e) {
        result.errors.push_back(path + ": not valid JSON: " + e.what());
        return result;
    }
    Reader reader(path, result);
    auto data = reader.Read(map);
    if (!data) return result;
    data->name = std::filesystem::path(path).stem().string();
    result.level = MakeLevelTemplate(data);
    return result;
}

LevelFileResult LoadLevelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LevelFileResult result;
        result.errors.push_back(path + ": cannot be read");
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseLevel(text.str(), path);
}

}  // namespace ws::content
