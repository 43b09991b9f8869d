// Reads a Tiled map into a level template, checking every rule a board depends on before anything is built.
#include "content/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/JsonText.h"
#include "content/LevelPieces.h"
#include "content/MapTiles.h"
#include "flow/Grid.h"

namespace ws::content {

namespace {

using nlohmann::json;

// Limits far above any hand-made level: larger ones are surely a slip or a generator run wild, and
// would keep the game from ever reaching its first frame.
// What the game can play on a phone and still draw at an interactive rate: a board at these limits is
// already far past anything a player reads at a glance.
constexpr int kMaxBoardSide = 24;
// Counts the objects of all layers together: ReadLayer adds a layer's size to the pieces read so
// far before it reads any of that layer.
constexpr std::size_t kMaxPieces = 256;
// 16 shifted by 20 bits is 16777216 bytes; LoadLevelFile shifts it back by 20 to print 16 MB.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

// The one table between class names in a map and piece kinds. ReadKind looks names up in it,
// ClassName searches it backwards and ClassList prints it, so a class added here is accepted and
// listed at once, but its fields, layer rules and trigger rule still need their own entries below.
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

// A linear search from kind to name. Each kind stands in the table once, so the first match is the
// only one.
std::string ClassName(PieceKind kind) {
    for (const auto& [name, k] : Classes())
        if (k == kind) return name;
    return "?";
}

// Looks at a lower-case first letter only, which is enough for Tiled's type names: "an int
// property", "a bool property". An empty word gets "a".
std::string Article(const std::string& word) { return !word.empty() && std::string("aeiou").find(word[0]) != std::string::npos ? "an" : "a"; }

std::string Where(const Piece& p) { return "object " + std::to_string(p.id) + " (" + ClassName(p.kind) + ")"; }

std::string JsonKind(const json& v) {
    if (v.is_boolean()) return "true/false";
    // Tested before is_number, which is true for whole numbers as well and would hide the
    // difference in the message.
    if (v.is_number_integer() || v.is_number_unsigned()) return "a whole number";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "text";
    if (v.is_null()) return "null";
    return v.is_array() ? "a list" : "an object";
}

// Reads one map and reports every fault with the file, the object and the field.
class Reader {
public:
    // `out` is kept by reference and must outlive the reader. The ids seen and the tile lookup
    // belong to one map, so each map needs a new Reader; a second Read would report every id as a
    // duplicate.
    Reader(std::string file, LevelFileResult& out) : file_(std::move(file)), out_(out) {}

    // Faults come in two strengths here. Fail and a false ReadInt stop at once, because later
    // steps divide by the sizes or walk the layers; Error only records the fault and reading goes
    // on with a fallback, so one run shows a map maker as many mistakes as possible. The last line
    // turns any recorded error into a null result, so the fallbacks used after an error never
    // reach a built level.
    std::shared_ptr<LevelData> Read(const json& map) {
        auto data = std::make_shared<LevelData>();
        if (!map.is_object() || Text(map, "map", "type", "map") != "map")
            return Fail("not a Tiled map (the top level must be a JSON object of type \"map\")");
        if (Text(map, "map", "orientation", "orthogonal") != "orthogonal") return Fail("field orientation: only orthogonal maps are boards");
        if (Flag(map, "map", "infinite", false)) return Fail("field infinite: a board has a fixed size; turn off \"Infinite\" in the map's properties");
        // ReadInt leaves its target alone when the field is absent, so a map without a width keeps
        // the value LevelData starts with, and the tests below judge that value like any other.
        if (!ReadInt(map, "width", data->width) || !ReadInt(map, "height", data->height)) return nullptr;
        if (!ReadInt(map, "tilewidth", tileWidth_) || !ReadInt(map, "tileheight", tileHeight_)) return nullptr;
        // ReadCell divides every position by these two, so zero has to be refused before any layer
        // is read.
        if (tileWidth_ <= 0 || tileHeight_ <= 0) return Fail("fields tilewidth/tileheight: must be greater than 0");
        if (data->width <= 0 || data->height <= 0) return Fail("fields width/height: a board needs at least one cell");
        if (data->width > kMaxBoardSide || data->height > kMaxBoardSide)
            return Fail("fields width/height: a board has at most " + std::to_string(kMaxBoardSide) + " cells a side");

        const Properties props(*this, map, "map");
        data->cellSize = props.Float("CellSize", 10.0f);
        data->origin = {props.Float("OriginX", 0.0f), props.Float("OriginY", 0.0f), props.Float("OriginZ", 0.0f)};
        data->isMenuLevel = props.Bool("isMenuLevel", false);
        data->scaleIn = props.Bool("scaleAnimDelay", false);
        // Written straight into the result, so a level refused by a later check still has its
        // title. Without the property the file's stem is used: "levels/Spiral.json" gives
        // "Spiral".
        out_.title = props.String("title", std::filesystem::path(file_).stem().string());
        // -1 means that the map gives no par. A par of the wrong type or out of range ends as -1
        // too, but has added an error by then, so the level is refused.
        data->par = props.Int("par", 1, 100000, "the fewest swipes that complete the level, 1 or more").value_or(-1);
        // The arithmetic check divides by the cell size and so runs only on a positive one. The
        // test is made on the float, so a value too tiny for a float, which has become 0, is
        // caught as well.
        if (!(data->cellSize > 0)) Error("map", "CellSize", "must be greater than 0");
        else CheckCellArithmetic(*data);

        if (!map.contains("layers") || !map["layers"].is_array()) return Fail("field layers: missing");
        // Has to come before the layers are read: ReadKind and ReadObject use the optional without
        // testing it.
        tiles_.emplace(map, file_);
        for (const json& layer : map["layers"]) ReadLayer(layer, *data, 0.0, 0.0);

        // `layers` holds the names of empty object layers and of those inside folders too, so only
        // a layer that is really absent is reported.
        for (const char* needed : {kObstacleLayer, kUnitLayer, kStarLayer})
            if (std::find(data->layers.begin(), data->layers.end(), needed) == data->layers.end())
                Error("map", std::string("layer ") + needed, "missing: every board has object layers named Obstacles, Units and Stars (they may be empty)");
        // These checks wait until all layers are read, since a piece may name an object, or share
        // a cell with one, that comes later in the map.
        CheckPlayer(*data);
        CheckReferences(*data);
        CheckTeleporters(*data);
        CheckSharedCells(*data);
        CheckSharedTriggerCells(*data);
        if (data->scaleIn && data->origin.y != 0.0f)
            Warning("map", "scaleAnimDelay rises pieces to height 0, not to OriginY " + Number(data->origin.y) + "; they end off the board's plane");
        return out_.errors.empty() ? data : nullptr;
    }

    // Records the fault and returns, so the caller has to choose a fallback or give up by itself.
    // A message reads like "levels/a.json: object 7 (Battery): field MoveSpeed: ...", and a single
    // one makes Read return null.
    void Error(const std::string& where, const std::string& field, const std::string& what) {
        out_.errors.push_back(file_ + ": " + where + ": field " + field + ": " + what);
    }
    // A fault the level plays through: its piece reports it as the level runs, the way the game's
    // components name such content, and does nothing.
    void Fault(const std::string& where, const std::string& field, const std::string& what) {
        out_.faults.push_back(file_ + ": " + where + ": field " + field + ": " + what);
    }
    void Warning(const std::string& where, const std::string& what) { out_.warnings.push_back(file_ + ": " + where + ": " + what); }

    // The custom properties of a map or an object, read with their expected Tiled types.
    class Properties {
    public:
        // Indexes the entries by name and reports the malformed ones, leaving them out. The index
        // points into `owner`, which must stay alive and unchanged as long as this object is used.
        // When two entries share a name, the later one wins.
        Properties(Reader& r, const json& owner, std::string where) : r_(r), where_(std::move(where)) {
            if (!owner.contains("properties")) return;
            if (!owner["properties"].is_array()) {
                r_.Error(where_, "properties", "must be a list of {name, type, value}");
                return;
            }
            for (const json& p : owner["properties"]) {
                // The order matters: operator[] on a const object must not be asked for a key that
                // is absent, so contains is tested first.
                if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                    r_.Error(where_, "properties", "an entry without a name");
                    continue;
                }
                // Typed later reads the type as text, and the library throws when it is something
                // else. Leaving the entry out here keeps that from ending the whole read and
                // losing the other messages.
                if (p.contains("type") && !p["type"].is_string()) {
                    r_.Error(where_, p["name"].get<std::string>(), "its type must be text, such as \"bool\"");
                    continue;
                }
                byName_[p["name"].get<std::string>()] = &p;  // never a copy: a value may nest deep
            }
        }
        bool Has(const std::string& name) const { return byName_.count(name) > 0; }

        // The fallback is returned for an absent property and for a refused one; the second also
        // leaves an error behind. The other getters work the same way, so a caller that must tell
        // the two apart has to compare the error count, as ReadFields does.
        bool Bool(const std::string& name, bool fallback) const {
            const json* v = Typed(name, {"bool"}, &json::is_boolean);
            return v ? v->get<bool>() : fallback;
        }
        float Float(const std::string& name, float fallback) const {
            // An int property is accepted as well, so that a CellSize of 10 entered as a whole
            // number need not be retyped. The float name comes first because Typed prints the
            // first type as the expected one.
            const json* v = Typed(name, {"float", "int"}, &json::is_number);
            if (!v) return fallback;
            // The range is tested on the double, before the value is narrowed to a float.
            const double value = v->get<double>();
            if (std::fabs(value) <= 1e9) return static_cast<float>(value);
            r_.Error(where_, name, Number(value) + " is out of range (at most 1e9 either way)");
            return fallback;
        }
        // A whole number within [lowest, highest]; none when absent or refused.
        std::optional<int> Int(const std::string& name, int lowest, int highest, const std::string& meaning) const {
            const json* v = Typed(name, {"int"}, &json::is_number_integer);
            if (!v) return std::nullopt;
            // Read as long long so that the range test sees the real value: 3000000000 is refused
            // with its own number in the message, where an int could not hold it.
            const auto value = v->get<long long>();
            if (value >= lowest && value <= highest) return static_cast<int>(value);
            r_.Error(where_, name, std::to_string(value) + " is out of range: " + meaning);
            return std::nullopt;
        }
        std::string String(const std::string& name, std::string fallback) const {
            const json* v = Typed(name, {"string"}, &json::is_string);
            return v ? v->get<std::string>() : fallback;
        }
        // An object property: the id of another object of the map, 0 for none.
        int Object(const std::string& name) const {
            const json* v = Typed(name, {"object"}, &json::is_number_integer);
            return v ? v->get<int>() : 0;
        }
        Color Colour(const std::string& name, Color fallback) const {
            auto it = byName_.find(name);
            if (it == byName_.end()) return fallback;
            // Tiled writes a colour property whose colour was never picked as empty text.
            const json& raw = ValueOf(*it->second);
            if (raw.is_string() && raw.get<std::string>().empty()) {
                r_.Warning(where_, "field " + name + ": no colour picked; " + ColourText(fallback) + " is used");
                return fallback;
            }
            const json* v = Typed(name, {"color"}, &json::is_string);
            if (!v) return fallback;
            const std::string text = v->get<std::string>();
            if (auto c = ParseColor(text)) return *c;
            r_.Error(where_, name, "\"" + text + "\" is not a colour (#AARRGGBB or #RRGGBB)");
            return fallback;
        }
        // A property that may be an int or one of the names given; the int is the name's place in the list.
        int Choice(const std::string& name, const std::vector<std::string>& names, int fallback) const {
            // Goes round Typed because the declared type may be either int or string; only the
            // value decides. With the names play, levelSelect and setting, both "levelSelect" and
            // 1 give 1, while 3 or "Play" is an error that lists play (0), levelSelect (1),
            // setting (2).
            auto it = byName_.find(name);
            if (it == byName_.end()) return fallback;
            const json& v = ValueOf(*it->second);
            std::string list;
            for (std::size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + names[i] + " (" + std::to_string(i) + ")";
            if (v.is_number_integer()) {
                const auto value = v.get<long long>();
                if (value >= 0 && value < static_cast<long long>(names.size())) return static_cast<int>(value);
                r_.Error(where_, name, std::to_string(value) + " is none of " + list);
                return fallback;
            }
            if (v.is_string())
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == v.get<std::string>()) return static_cast<int>(i);
            r_.Error(where_, name, (v.is_string() ? "\"" + v.get<std::string>() + "\"" : JsonKind(v)) + " is none of " + list);
            return fallback;
        }

    private:
        static const json& ValueOf(const json& property) {
            // A shared null stands in for a missing value. It fits none of the expected kinds, so
            // a property without a value is reported as "null" by the usual path, and the returned
            // reference stays valid.
            static const json none;
            return property.contains("value") ? property["value"] : none;
        }
        // The value, when the property is present with one of the types and a value that fits it.
        const json* Typed(const std::string& name, std::initializer_list<const char*> types, bool (json::*fits)() const noexcept) const {
            // Null means one of two things: the property is absent, which is silent, or its type
            // or value was refused, which has been reported. Otherwise the pointer leads into the
            // JSON that was indexed and lives as long as that does.
            auto it = byName_.find(name);
            if (it == byName_.end()) return nullptr;
            // An entry without a type counts as text, the default of Tiled's format.
            const std::string type = it->second->value("type", "string");
            if (std::none_of(types.begin(), types.end(), [&](const char* t) { return type == t; })) {
                r_.Error(where_, name, "is " + Article(type) + " " + type + " property, expected " + *types.begin() + "; change its type in Tiled");
                return nullptr;
            }
            const json& v = ValueOf(*it->second);
            // The declared type and the stored value are separate in the file and can disagree,
            // such as a bool property holding "yes". Without this test the getter's conversion
            // would throw.
            if (!(v.*fits)()) {
                r_.Error(where_, name, Article(type) + " " + type + " property whose value is " + JsonKind(v));
                return nullptr;
            }
            return &v;
        }
        Reader& r_;
        std::string where_;
        std::map<std::string, const json*> byName_;  // into the map being read, which outlives this
    };

    static std::optional<Color> ParseColor(const std::string& text) {
        // Seven characters are # and six digits, nine are # and eight; the length alone later
        // decides whether an alpha is present.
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
            // Each digit shifts the earlier ones up by four bits. The length test allows at most
            // eight digits, which just fill 32 bits, so nothing is pushed out.
            value = value * 16 + digit;
        }
        const auto byte = [&](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
        // Six digits have no alpha and become opaque: "#FF8000" gives red 255/255 = 1, green
        // 128/255, about 0.5, and blue 0.
        if (text.size() == 7) return Color{byte(16), byte(8), byte(0), 1.0f};
        // With eight digits the alpha is in front, in the top byte: "#80FF0000" is red at about
        // half alpha. The lower three bytes are read as in the short form.
        return Color{byte(16), byte(8), byte(0), byte(24)};
    }

    static std::string Number(double v) {
        // A stream prints 0.25 as "0.25", where std::to_string would print "0.250000".
        std::ostringstream s;
        s << v;
        return s.str();
    }
private:
    static std::string ColourText(Color c) {
        return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1 ? "white" : "the default colour";
    }

    // For faults that leave nothing sensible to go on with. It returns null so that Read can
    // report and leave in one statement.
    std::shared_ptr<LevelData> Fail(const std::string& what) {
        out_.errors.push_back(file_ + ": " + what);
        return nullptr;
    }

    // Plain fields of the map, its layers and objects; a value of the wrong JSON type is reported, not thrown.
    double Num(const json& j, const std::string& where, const char* field, double fallback) {
        if (!j.contains(field)) return fallback;
        if (j[field].is_number()) return j[field].get<double>();
        Error(where, field, "must be a number, is " + JsonKind(j[field]));
        return fallback;
    }
    bool Flag(const json& j, const std::string& where, const char* field, bool fallback) {
        if (!j.contains(field)) return fallback;
        if (j[field].is_boolean()) return j[field].get<bool>();
        Error(where, field, "must be true or false, is " + JsonKind(j[field]));
        return fallback;
    }
    std::string Text(const json& j, const std::string& where, const char* field, const std::string& fallback) {
        if (!j.contains(field)) return fallback;
        if (j[field].is_string()) return j[field].get<std::string>();
        Error(where, field, "must be text, is " + JsonKind(j[field]));
        return fallback;
    }

    bool ReadInt(const json& j, const char* field, int& out) {
        // Absent is no fault here: `out` keeps its value and the caller goes on with it.
        if (!j.contains(field)) return true;
        // The size is tested as a double before the conversion, as an int could not hold every
        // whole number JSON can. A number written as 32.0 is a fraction to the library and is
        // refused.
        if (!j[field].is_number_integer() || std::fabs(j[field].get<double>()) > 1e9) {
            Error("map", field, "must be a whole number");
            return false;
        }
        out = j[field].get<int>();
        return true;
    }

    // A piece stands at its cell's anchor and the board finds its cell again by dividing; sizes that do
    // not come back exactly would seat pieces one cell off.
    void CheckCellArithmetic(const LevelData& data) {
        // The probe has no cells of its own; only its conversions between cell and world position
        // are used.
        const Grid probe(0, 0, data.cellSize, data.origin);
        const auto fault = [&](int x, int y) {
            const Vec2Int back = probe.GetXY(probe.GetWorldPosition(x, y));
            // True from this lambda means that the cell did not come back and an error was added,
            // which ends the check. A bad size is therefore reported once, not for each cell it
            // breaks.
            if (back == Vec2Int{x, y}) return false;
            Error("map", "CellSize", "with CellSize " + Number(data.cellSize) + ", OriginX " + Number(data.origin.x) + " and OriginZ " +
                                         Number(data.origin.z) + " the board would take cell (" + std::to_string(x) + ", " +
                                         std::to_string(y) + ") for (" + std::to_string(back.x) + ", " + std::to_string(back.y) +
                                         "); use whole numbers or multiples of 0.25");
            return true;
        };
        // One row and one column are tried instead of every cell: 48 probes on a 24 by 24 board,
        // not 576.
        for (int x = 0; x < data.width; ++x)
            if (fault(x, 0)) return;
        for (int y = 0; y < data.height; ++y)
            if (fault(0, y)) return;
    }

    void ReadLayer(const json& layer, LevelData& data, double offsetX, double offsetY) {
        if (!layer.is_object()) return;
        const std::string type = Text(layer, "layer", "type", "");
        const std::string name = Text(layer, "layer", "name", "");
        // Tiled draws a layer shifted by its offset (and its folders' offsets); the board takes what is drawn.
        offsetX += Num(layer, "layer " + name, "offsetx", 0.0);
        // The offsets are passed by value, so a folder's shift reaches its inner layers but not
        // its neighbours. A folder shifted by 32 and a layer in it by 16 make 48; with tiles 32
        // wide, a point at x 0 then falls in column 1. The recursion is bounded, because
        // ParseJsonText has refused text nested too deep.
        offsetY += Num(layer, "layer " + name, "offsety", 0.0);
        if (type == "group") {  // Tiled's layer folders: their object layers count as if at the top
            if (layer.contains("layers") && layer["layers"].is_array())
                for (const json& inner : layer["layers"]) ReadLayer(inner, data, offsetX, offsetY);
            return;
        }
        if (type != "objectgroup") return;  // tile and image layers are decoration for the editor
        // Names must be unique across folders too, since pieces keep only their layer's name and
        // teleporters find their batteries by it. The second layer's objects are not read.
        if (std::find(data.layers.begin(), data.layers.end(), name) != data.layers.end()) {
            Error("layer " + name, "name", "two object layers share this name");
            return;
        }
        // Added before the objects are looked at, so that an empty layer still satisfies Read's
        // test for the three required ones.
        data.layers.push_back(name);
        if (!layer.contains("objects")) return;
        if (!layer["objects"].is_array()) {
            Error("layer " + name, "objects", "must be a list");
            return;
        }
        // Tested before the loop, so a layer that would pass the limit is refused whole with one
        // message.
        if (data.pieces.size() + layer["objects"].size() > kMaxPieces) {
            Error("layer " + name, "objects", "the map would hold more than " + std::to_string(kMaxPieces) + " objects; the game plays at most that many");
            return;
        }
        for (const json& object : layer["objects"]) ReadObject(object, name, data, offsetX, offsetY);
    }

    // An object of a layer: what it is, the cell it stands on, and its class's fields.
    void ReadObject(const json& o, const std::string& layer, LevelData& data, double offsetX, double offsetY) {
        if (!o.is_object()) return;
        Piece piece;
        piece.layer = layer;
        std::string where;
        // Has to be first: it settles the kind and the name in `where`, which the steps below use
        // for their rules and messages. An object that fails here or in ReadCell adds no piece.
        if (!ReadKind(o, piece, where)) return;
        CheckLayerRole(piece, where);
        if (!ReadCell(o, where, data, offsetX, offsetY, piece)) return;
        json merged;  // outlives `props`, which points into it
        const Properties props(*this, tiles_->PropertiesOf(o, merged), where);
        // The map's scale-in reaches obstacles only: a trigger still growing could be slid past unseen.
        piece.scaleIn = props.Bool("scaleAnimDelay", data.scaleIn && piece.kind == PieceKind::Obstacle);
        ReadFields(props, where, piece);
        data.pieces.push_back(piece);
    }

    // The id, name and class; false when the class is missing or unknown. `where` names the object.
    bool ReadKind(const json& o, Piece& piece, std::string& where) {
        const std::string& layer = piece.layer;
        // Stays 0 when the id is missing or unusable. That is also the value by which object
        // properties mean "none", so such an object can never be named by another.
        piece.id = 0;
        if (o.contains("id") && o["id"].is_number_integer() && std::fabs(o["id"].get<double>()) < 1e9)
            piece.id = o["id"].get<int>();
        else
            Error("layer " + layer + ": an object", "id", "missing or not a whole number; Tiled gives every object one");
        // Tiled releases differ in the key that holds an object's class, so `class` is read first
        // and `type` fills in when that is empty. After these come the class of the object's tile
        // and last the default of its layer, so what is set on the object itself wins.
        std::string cls = Text(o, "object " + std::to_string(piece.id), "class", "");
        if (cls.empty()) cls = Text(o, "object " + std::to_string(piece.id), "type", "");
        const MapTiles::Lookup tile = tiles_->Of(o);
        if (cls.empty()) cls = tile.cls;  // a tile object shows its tile's class in Tiled
        where = "object " + std::to_string(piece.id) + (cls.empty() ? "" : " (" + cls + ")");
        piece.name = Text(o, where, "name", "");
        // Transporters and walls name their partners by id, and CheckReferences keeps one kind per
        // id, so a repeated id would make such a link ambiguous.
        if (!ids_.insert(piece.id).second) Error(where, "id", "another object of this map has the same id");

        // Only the three layers the board reads imply a kind. In any other layer a guess could
        // turn a forgotten class into the wrong piece, so it is an error, with the tile lookup's
        // own problem added when there is one.
        if (cls.empty()) {
            if (layer == kObstacleLayer) piece.kind = PieceKind::Obstacle;
            else if (layer == kUnitLayer) piece.kind = PieceKind::Unit;
            else if (layer == kStarLayer) piece.kind = PieceKind::Star;
            else {
                Error(where, "class", "missing: objects outside the Obstacles, Units and Stars layers need a class (" + ClassList() + ")" +
                                          (tile.problem.empty() ? "" : "; " + tile.problem));
                return false;
            }
        } else if (auto it = Classes().find(cls); it != Classes().end()) {
            piece.kind = it->second;
        } else {
            Error(where, "class", "unknown class \"" + cls + "\" (known: " + ClassList() + ")");
            return false;
        }
        where = Where(piece);  // a class-less object is named by the class its layer gives it
        return true;
    }

    // The cell holding the object's reference point: a rectangle's centre, a point's position. A tile
    // object hangs from its bottom-left corner; rotation is not followed. False when there is no such cell.
    bool ReadCell(const json& o, const std::string& where, const LevelData& data, double offsetX, double offsetY, Piece& piece) {
        // With 32 by 32 tiles and a map 5 rows high, a rectangle at (64, 32) of one tile's size
        // has its centre at (80, 48): column 2, row 1, so cell (2, 3). A tile object on the same
        // spot is stored at (64, 64), its bottom edge, and taking half its height away gives 48
        // again. Using the centre lets a slightly misplaced object still find its cell.
        double px = Num(o, where, "x", 0.0) + offsetX, py = Num(o, where, "y", 0.0) + offsetY;
        if (!Flag(o, where, "point", false)) {
            const double height = Num(o, where, "height", 0.0);
            px += Num(o, where, "width", 0.0) / 2.0;
            py += o.contains("gid") ? -height / 2.0 : height / 2.0;
        }
        // JSON numbers are finite, but adding huge offsets to a huge position can still overflow
        // to infinity.
        if (!std::isfinite(px) || !std::isfinite(py)) {
            Error(where, "x/y", "the position is beyond any number (with the layers' offsets)");
            return false;
        }
        if (Num(o, where, "rotation", 0.0) != 0.0) Warning(where, "is rotated; the board ignores rotation and takes the cell of its unrotated shape");
        // Clamped far outside the board, so that a wild coordinate still makes a sane whole number.
        const double column = std::clamp(std::floor(px / tileWidth_), -1e6, 1e6), row = std::clamp(std::floor(py / tileHeight_), -1e6, 1e6);
        // Tiled counts rows down from the top and the board counts them up from the bottom, so on
        // a map of 5 rows, row 0 becomes y 4 and row 4 becomes y 0.
        piece.cell = {static_cast<int>(column), data.height - 1 - static_cast<int>(row)};
        // A pad outside the map is how a one-way pair is made: the pad sending units to it never sends any.
        if (!Inside(data, piece.cell) && piece.kind != PieceKind::Transporter)
            Warning(where, "lies outside the map; the board will not see it");
        // A piece outside the map is still kept, with at most a warning, so code that uses its
        // cell has to test Inside first, as the shared-cell checks do.
        return true;
    }

    // The custom properties each class reads.
    void ReadFields(const Properties& props, const std::string& where, Piece& piece) {
        const std::string& layer = piece.layer;
        std::size_t errorsBefore = 0;  // an object property of the wrong type is reported once, not also as missing
        switch (piece.kind) {
            case PieceKind::Unit:
                // All four directions are open unless the map closes them, so a plain unit needs
                // no properties for them.
                piece.left = props.Bool("left", true);
                piece.right = props.Bool("right", true);
                piece.up = props.Bool("up", true);
                piece.down = props.Bool("down", true);
                piece.isMainPlayer = props.Bool("isMainPlayer", false);
                break;
            case PieceKind::Battery: piece.moveSpeed = props.Float("MoveSpeed", 10.0f); break;
            case PieceKind::Transporter:
                errorsBefore = out_.errors.size();
                piece.endPoint = props.Object("EndPoint");
                // Object gives 0 both for an absent EndPoint and for one of the wrong type. If
                // EndPoint is a text property, Typed has just added an error and the count has
                // grown, so the pad is not reported as missing on top of it.
                if (piece.endPoint == 0 && out_.errors.size() == errorsBefore)
                    Fault(where, "EndPoint", "missing: a transporter needs the pad it sends units to");
                piece.takeMyColor = props.Bool("TakeMyColor", false);
                piece.color = props.Colour("MyColor", {1, 1, 1, 1});
                break;
            case PieceKind::Switch: piece.color = props.Colour("MyColor", {1, 1, 1, 1}); break;
            case PieceKind::Wall: {
                errorsBefore = out_.errors.size();
                piece.mySwitch = props.Object("MySwitch");
                // The same comparison as for EndPoint, but a wall without a switch refuses the
                // level, where a transporter without a partner only counts as a fault.
                if (piece.mySwitch == 0 && out_.errors.size() == errorsBefore) Error(where, "MySwitch", "missing: a spike wall follows one switch");
                piece.turnOn = Actions(where, "SwitchTurnOn", props.String("SwitchTurnOn", ""));
                piece.turnOff = Actions(where, "SwitchTurnOff", props.String("SwitchTurnOff", ""));
                const bool blocking = layer == kObstacleLayer;
                // The default follows the layer, raised in Obstacles and sunk elsewhere, so a wall
                // that says nothing always agrees with its layer. Only an explicit SpikesUp can
                // contradict it, and the two tests below catch either direction.
                piece.spikesUp = props.Bool("SpikesUp", blocking);
                if (piece.spikesUp && !blocking)
                    Error(where, "SpikesUp", "a wall whose spikes start raised belongs in the Obstacles layer, where its cell starts blocked");
                if (!piece.spikesUp && blocking)
                    Error(where, "SpikesUp", "a wall in the Obstacles layer blocks its cell from the start, so its spikes start raised; "
                                             "put a sunk wall in a layer of its own");
                break;
            }
            // The stored number is the name's place in this list, so reordering the names would
            // change the meaning of maps that store a number. Without the property it is 0, play.
            case PieceKind::Block: piece.blockType = props.Choice("MyType", {"play", "levelSelect", "setting"}, 0); break;
            // Obstacles, stars and teleporters read no fields of their own.
            default: break;
        }
    }

    // The layers the board reads give their pieces a meaning: Obstacles block, Units move, Stars count.
    void CheckLayerRole(const Piece& p, const std::string& where) {
        const std::string& layer = p.layer;
        // The rules work from both sides, what a layer accepts and where a class belongs, so one
        // misplaced piece can break two of them. A star in the Units layer is told that the layer
        // takes only units and that stars go in Stars. Errors do not stop the read, so its cell
        // and fields are still checked.
        if (layer == kUnitLayer && p.kind != PieceKind::Unit) Error(where, "class", "the Units layer holds only UnitMover objects");
        if (layer != kUnitLayer && p.kind == PieceKind::Unit) Error(where, "class", "a UnitMover belongs in the Units layer");
        if (layer == kStarLayer && p.kind != PieceKind::Star) Error(where, "class", "the Stars layer holds only CollectableStar objects");
        if (layer != kStarLayer && p.kind == PieceKind::Star) Error(where, "class", "a CollectableStar belongs in the Stars layer, whose stars the board counts");
        // Walls are let in because a raised one blocks its cell from the start; ReadFields refuses
        // a sunk one here.
        if (layer == kObstacleLayer && p.kind != PieceKind::Obstacle && p.kind != PieceKind::Wall)
            Error(where, "class", "the Obstacles layer blocks every cell it holds, so it holds only Obstacle and raised ToggleableWall objects");
        if (layer != kObstacleLayer && p.kind == PieceKind::Obstacle)
            Error(where, "class", "an Obstacle belongs in the Obstacles layer; elsewhere it would block nothing");
    }

    std::vector<std::string> Actions(const std::string& where, const std::string& field, const std::string& list) {
        std::vector<std::string> actions;
        std::stringstream in(list);
        std::string item;
        while (std::getline(in, item, ',')) {
            // For an item of blanks only, the search gives npos and the whole item is erased.
            item.erase(0, item.find_first_not_of(" \t"));
            // On an empty item the search gives npos, and npos + 1 wraps round to 0, so this
            // erases nothing and does not fail.
            item.erase(item.find_last_not_of(" \t") + 1);
            // Skips the gaps in lists such as "MoveUpSpike, ,MoveDownSpike", which gives two
            // actions. The empty text used when the property is absent gives none. Order and
            // repeats are kept.
            if (item.empty()) continue;
            if (item != "MoveUpSpike" && item != "MoveDownSpike")
                Error(where, field, "unknown action \"" + item + "\" (a spike wall offers MoveUpSpike and MoveDownSpike)");
            else
                actions.push_back(item);
        }
        return actions;
    }

    void CheckPlayer(const LevelData& data) {
        const Piece* first = nullptr;
        for (const Piece& p : data.pieces) {
            if (p.kind != PieceKind::Unit || !p.isMainPlayer) continue;
            // Later claimants are each reported against the first one found, so three marked units
            // make two errors.
            if (!first) first = &p;
            else Error(Where(p), "isMainPlayer", "object " + std::to_string(first->id) + " is the player's unit already; exactly one may be");
        }
        if (!first) Error("layer Units", "isMainPlayer", "missing: no unit is the player's (set isMainPlayer on one UnitMover)");
    }

    void CheckReferences(const LevelData& data) {
        // All kinds are gathered before any link is followed, because a piece may name an object
        // that comes after it.
        std::map<int, PieceKind> kinds;
        for (const Piece& p : data.pieces) kinds[p.id] = p.kind;
        for (const Piece& p : data.pieces) {
            // An end point of 0 was dealt with when the fields were read and is passed over here.
            if (p.kind == PieceKind::Transporter && p.endPoint != 0) {
                auto it = kinds.find(p.endPoint);
                // An unknown target or one of another class refuses the level. A pad naming itself
                // is only a fault, which the level plays through.
                if (it == kinds.end()) Error(Where(p), "EndPoint", "names object " + std::to_string(p.endPoint) + ", which is not in this map");
                else if (p.endPoint == p.id) Fault(Where(p), "EndPoint", "names the pad itself");
                else if (it->second != PieceKind::Transporter) Error(Where(p), "EndPoint", "names object " + std::to_string(p.endPoint) + ", which is no Transporter");
            }
            if (p.kind == PieceKind::Wall && p.mySwitch != 0) {
                auto it = kinds.find(p.mySwitch);
                if (it == kinds.end() || it->second != PieceKind::Switch)
                    Error(Where(p), "MySwitch", "names object " + std::to_string(p.mySwitch) + ", which is no SwitchToggle of this map");
            }
        }
    }

    // A teleporter counts every other object of its layer as a battery it must be charged by.
    void CheckTeleporters(const LevelData& data) {
        // The pointers lead into data.pieces, which must not change while the map is in use.
        std::map<std::string, const Piece*> teleporterOf;
        bool any = false;
        for (const Piece& p : data.pieces) {
            if (p.kind != PieceKind::Teleporter) continue;
            any = true;
            // emplace keeps the entry already there, so `it` is the layer's first teleporter and
            // each further one is reported against it.
            auto [it, first] = teleporterOf.emplace(p.layer, &p);
            if (!first)
                Error(Where(p), "layer", "layer " + p.layer + " holds teleporter " + std::to_string(it->second->id) +
                                             " already; each teleporter needs an object layer of its own, shared only with its batteries");
        }
        std::map<std::string, int> batteries;
        // A second pass, since a battery may stand before its teleporter in the map. If a layer
        // holds teleporter 4, batteries 5 and 6 and switch 7, the batteries count as 2 and only
        // the switch is an error.
        for (const Piece& p : data.pieces) {
            auto it = teleporterOf.find(p.layer);
            if (p.kind == PieceKind::Battery) {
                ++batteries[p.layer];
                if (it == teleporterOf.end())
                    Error(Where(p), "layer", "layer " + p.layer + " has no Teleporter; a battery goes in the layer of the teleporter it charges");
            } else if (p.kind != PieceKind::Teleporter && it != teleporterOf.end()) {
                Error(Where(p), "layer", "shares layer " + p.layer + " with teleporter " + std::to_string(it->second->id) +
                                             ", which would wait for a charge from it as from a battery; move it to another layer");
            }
        }
        // A teleporter without batteries is a fault and not an error, so the level still loads.
        for (const auto& [layer, teleporter] : teleporterOf)
            if (batteries[layer] == 0)
                Fault(Where(*teleporter), "layer", "layer " + layer + " holds no Battery; the teleporter opens after one charge per other object of its layer, so it never would");
        if (!any && !data.isMenuLevel) Warning("map", "no Teleporter: nothing finishes this level");
    }

    // The board keeps one piece per cell of its obstacles and units.
    void CheckSharedCells(const LevelData& data) {
        std::map<std::pair<int, int>, const Piece*> taken;
        for (const Piece& p : data.pieces) {
            // Pieces of other layers are not compared here, so a star may start on the same cell
            // as a unit.
            if (p.layer != kObstacleLayer && p.layer != kUnitLayer) continue;
            // ReadCell clamps far positions to the same distant cell, so pieces out there could
            // seem to collide although they stand apart.
            if (!Inside(data, p.cell)) continue;
            auto [it, first] = taken.emplace(std::pair{p.cell.x, p.cell.y}, &p);
            if (!first)
                Error(Where(p), "x/y", "stands on cell (" + std::to_string(p.cell.x) + ", " + std::to_string(p.cell.y) + ") with object " +
                                           std::to_string(it->second->id) + "; the board holds one obstacle or unit per cell");
        }
    }

    // Only a unit sets off a piece: two pieces that units set off, on one cell, would do it to each
    // other as the level loads.
    void CheckSharedTriggerCells(const LevelData& data) {
        std::map<std::pair<int, int>, const Piece*> taken;
        for (const Piece& p : data.pieces) {
            // Pads outside the map are passed over, so several one-way pairs may keep their far
            // pads on the same outer cell.
            if (!HasTrigger(p.kind) || !Inside(data, p.cell)) continue;
            auto [it, first] = taken.emplace(std::pair{p.cell.x, p.cell.y}, &p);
            if (!first)
                Error(Where(p), "x/y", "stands on cell (" + std::to_string(p.cell.x) + ", " + std::to_string(p.cell.y) + ") with " +
                                           Where(*it->second) + "; a cell holds at most one piece that units set off");
        }
    }

    static bool HasTrigger(PieceKind kind) {
        // A new kind that units set off has to be named here; the default takes it for one without
        // a trigger, and CheckSharedTriggerCells would not see it.
        switch (kind) {
            case PieceKind::Star:
            case PieceKind::Teleporter:
            case PieceKind::Battery:
            case PieceKind::Transporter:
            case PieceKind::Switch:
            case PieceKind::Block: return true;
            default: return false;
        }
    }

    static bool Inside(const LevelData& data, Vec2Int cell) {
        return cell.x >= 0 && cell.x < data.width && cell.y >= 0 && cell.y < data.height;
    }

    static std::string ClassList() {
        std::string list;
        for (const auto& [name, kind] : Classes()) list += (list.empty() ? "" : ", ") + name;
        return list;
    }

    std::string file_;
    LevelFileResult& out_;
    // The tile size in pixels, used when the map does not give one.
    int tileWidth_ = 32, tileHeight_ = 32;
    std::set<int> ids_;
    // Empty until Read has checked the map's basic shape and builds it.
    std::optional<MapTiles> tiles_;
};

}  // namespace

// Turns text into a playable template in three steps: parse the JSON, let a Reader check it and
// fill a LevelData, then build the template. The result always comes back by value and the JSON
// library's exceptions are turned into errors, so callers look at `errors` and `level`. Warnings
// and faults may accompany a level that loaded.
LevelFileResult ParseLevel(const std::string& text, const std::string& path) {
    LevelFileResult result;
    std::string error;
    const std::optional<json> map = ParseJsonText(text, path, error);
    if (!map) {
        result.errors.push_back(error);
        return result;
    }
    std::shared_ptr<LevelData> data;
    try {
        Reader reader(path, result);
        data = reader.Read(*map);
    } catch (const json::exception& e) {  // a shape the reader does not check for; the file is refused, not the game
        result.errors.push_back(path + ": not a level the reader understands: " + e.what());
        data.reset();
    }
    // The template is made only from data that passed every check, so the code that builds pieces
    // can rely on the rules enforced above.
    if (!data || !result.errors.empty()) return result;
    // The name comes from the file and not from the title property, so the two can differ.
    data->name = std::filesystem::path(path).stem().string();
    result.level = MakeLevelTemplate(data);
    result.data = data;
    return result;
}

// Refuses what is not worth reading before opening it, then hands the whole text to ParseLevel.
// Every refusal is an error in the result, with no level set.
LevelFileResult LoadLevelFile(const std::string& path) {
    LevelFileResult result;
    // A catalogue may name anything, a device that never ends among it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.errors.push_back(path + (std::filesystem::exists(path, ec) ? ": is not a file" : ": cannot be read: there is no such file"));
        return result;
    }
    // On failure file_size returns the largest value its type holds, so a file whose size cannot
    // be had is refused here as well.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        result.errors.push_back(path + ": is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB; no level is that big");
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.errors.push_back(path + ": cannot be read");
        return result;
    }
    std::stringstream text;
    // An empty file copies nothing and leaves empty text, which ParseJsonText refuses as invalid
    // JSON.
    text << in.rdbuf();
    return ParseLevel(text.str(), path);
}

}  // namespace ws::content
