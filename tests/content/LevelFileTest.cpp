// The level file reader: what a good map builds, where pieces land, the references it wires, the defaults
// it fills in, the faults it refuses with file, object and field, and a catalogue with a refused level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Catalogue.h"
#include "content/LevelFile.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "motion/UnitMover.h"
#include "objects/Battery.h"
#include "objects/ScaleAnimDelay.h"
#include "objects/SwitchEffect.h"
#include "objects/SwitchToggle.h"
#include "objects/Teleporter.h"
#include "objects/ToggleableWall.h"
#include "objects/Transporter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "ui/UiBlockAction.h"
#include "platform/headless/HeadlessServices.h"

namespace ws::content {
namespace {

using nlohmann::json;

// 4 x 3 cells of 32 pixels; CellSize 2 from an origin at x 10, z -4. Cells are (column, rows from the bottom).
constexpr const char* kGoodMap = R"({
  "type": "map", "orientation": "orthogonal", "infinite": false,
  "width": 4, "height": 3, "tilewidth": 32, "tileheight": 32,
  "properties": [
    {"name": "CellSize", "type": "float", "value": 2},
    {"name": "OriginX", "type": "float", "value": 10},
    {"name": "OriginZ", "type": "int", "value": -4},
    {"name": "title", "type": "string", "value": "First steps"}
  ],
  "layers": [
    {"type": "objectgroup", "name": "Obstacles", "objects": [
      {"id": 1, "name": "rock", "type": "", "x": 0, "y": 0, "width": 32, "height": 32},
      {"id": 2, "name": "gate", "type": "ToggleableWall", "x": 96, "y": 0, "width": 32, "height": 32, "properties": [
        {"name": "MySwitch", "type": "object", "value": 9},
        {"name": "SwitchTurnOn", "type": "string", "value": "MoveDownSpike"},
        {"name": "SwitchTurnOff", "type": "string", "value": " MoveUpSpike , MoveDownSpike"}]}
    ]},
    {"type": "objectgroup", "name": "Units", "objects": [
      {"id": 3, "name": "hero", "point": true, "x": 40, "y": 80, "properties": [
        {"name": "isMainPlayer", "type": "bool", "value": true}]},
      {"id": 4, "name": "crate", "type": "UnitMover", "x": 64, "y": 64, "width": 32, "height": 32, "properties": [
        {"name": "left", "type": "bool", "value": false}]}
    ]},
    {"type": "objectgroup", "name": "Stars", "objects": [
      {"id": 5, "name": "star", "point": true, "x": 16, "y": 48}
    ]},
    {"type": "objectgroup", "name": "Exit", "objects": [
      {"id": 6, "name": "exit", "type": "Teleporter", "point": true, "x": 112, "y": 48},
      {"id": 7, "name": "cell", "type": "Battery", "point": true, "x": 80, "y": 48, "properties": [
        {"name": "MoveSpeed", "type": "float", "value": 4.5}]}
    ]},
    {"type": "objectgroup", "name": "Pads", "objects": [
      {"id": 8, "name": "padA", "type": "Transporter", "point": true, "x": 48, "y": 48, "properties": [
        {"name": "EndPoint", "type": "object", "value": 10},
        {"name": "TakeMyColor", "type": "bool", "value": true},
        {"name": "MyColor", "type": "color", "value": "#80ff0000"}]},
      {"id": 10, "name": "padB", "type": "Transporter", "point": true, "x": 48, "y": 16, "properties": [
        {"name": "EndPoint", "type": "object", "value": 8}]}
    ]},
    {"type": "objectgroup", "name": "Switches", "objects": [
      {"id": 9, "name": "switch", "type": "SwitchToggle", "point": true, "x": 80, "y": 16, "properties": [
        {"name": "MyColor", "type": "color", "value": "#ff00ff00"}]}
    ]},
    {"type": "objectgroup", "name": "Walls", "objects": [
      {"id": 11, "name": "sunk", "type": "ToggleableWall", "point": true, "x": 16, "y": 80, "properties": [
        {"name": "MySwitch", "type": "object", "value": 9}]}
    ]},
    {"type": "tilelayer", "name": "Floor", "width": 4, "height": 3, "data": [0,0,0,0,0,0,0,0,0,0,0,0]}
  ]
})";

// A board with only the layers every board needs; `units` is the Units layer's objects.
std::string Bare(const std::string& units, const std::string& mapProperties = "[]", const std::string& extraLayers = "") {
    // The arguments are spliced in as raw JSON: `units` and `mapProperties` must be whole lists,
    // and `extraLayers` must start with a comma because it follows the Stars layer directly.
    // Without map properties the board has no CellSize, origin or title of its own, which the test
    // of the defaults relies on.
    return R"({"type": "map", "width": 3, "height": 3, "tilewidth": 32, "tileheight": 32, "properties": )" + mapProperties +
           R"(, "layers": [{"type": "objectgroup", "name": "Obstacles", "objects": []},
                           {"type": "objectgroup", "name": "Units", "objects": )" + units + R"(},
                           {"type": "objectgroup", "name": "Stars", "objects": []})" + extraLayers + "]}";
}

// Pixel (16, 16) is in column 0 of the top row, which is cell (0, 2) on the 3 x 3 board of Bare.
// Other pieces put on that board need a different cell.
const std::string kPlayer = R"({"id": 1, "name": "hero", "point": true, "x": 16, "y": 16, "properties": [{"name": "isMainPlayer", "type": "bool", "value": true}]})";

// Returns a reference into the map, so what a test changes through it ends up in the text it
// dumps.
json& Layer(json& map, const std::string& name) {
    for (json& layer : map["layers"])
        if (layer["name"] == name) return layer;
    // Throwing makes a misspelt layer name fail the test, where a silent miss would leave the good
    // map unedited.
    throw std::runtime_error("fixture has no layer " + name);
}

// Ids are not compared with those already in the map, which lets a case add a second object 5 on
// purpose.
void Add(json& map, const std::string& layer, const std::string& object) { Layer(map, layer)["objects"].push_back(json::parse(object)); }

json& Object(json& map, int id) {
    for (json& layer : map["layers"])
        if (layer.contains("objects"))
            for (json& o : layer["objects"])
                if (o["id"] == id) return o;
    throw std::runtime_error("fixture has no object " + std::to_string(id));
}

// Works on whatever carries a `properties` list, the map itself included. The reference points
// into that list and holds only until the list grows.
json& Property(json& object, const std::string& name) {
    for (json& p : object["properties"])
        if (p["name"] == name) return p;
    // A missing property is appended as an empty string property. Setting only its `value` keeps
    // the type `string`, so callers that need a bool, float or color assign the whole property. If
    // the object has no `properties` at all, push_back turns the null that was looked up into a
    // list.
    object["properties"].push_back({{"name", name}, {"type", "string"}, {"value", ""}});
    return object["properties"].back();
}

// Each test gets a fresh engine on headless services. Build leaves its parse in `result`, so a
// test can look at the title and the warnings after it has the board; another Build replaces them.
class LevelFileTest : public ::testing::Test {
protected:
    // The board built from the text, or a failed assertion listing the reader's errors.
    GameObject& Build(const std::string& text, const std::string& path = "levels/first.tmj") {
        result = ParseLevel(text, path);
        std::string errors;
        for (const auto& e : result.errors) errors += e + "\n";
        EXPECT_TRUE(result.level) << errors;
        // ASSERT macros need a function that returns void, and this one returns a reference. The
        // exception ends the test instead, before the null template is used.
        if (!result.level) throw std::runtime_error("refused: " + errors);
        return engine.Instantiate(*result.level);
    }

    // Paths are the layer's name and the piece's name, as in Units/hero, with further parts for
    // children. A missing piece throws, so callers can use the result without a null check.
    static GameObject& Piece(GameObject& board, const std::string& path) {
        GameObject* o = board.Find(path);
        if (!o) throw std::runtime_error("no piece at " + path);
        return *o;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    LevelFileResult result;
};

TEST_F(LevelFileTest, GoodMapBuildsBoardWithLayerGroupsAndNoComplaints) {
    GameObject& board = Build(kGoodMap);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    EXPECT_EQ(result.title, "First steps");
    // The board is named after the file, levels/first.tmj giving first, while the title comes from
    // the map's own property.
    EXPECT_EQ(board.name(), "first");

    const LevelInfo* info = board.GetComponent<LevelInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GridSize, Vec2Int(4, 3));
    EXPECT_EQ(info->CellSize, 2.0f);
    // The map gives only OriginX and OriginZ; the height stays 0.
    EXPECT_EQ(info->OriginPosition, Vec3(10, 0, -4));
    EXPECT_FALSE(info->isMenuLevel);

    std::vector<std::string> groups;
    for (const auto& child : board.children()) {
        groups.push_back(child->name());
        EXPECT_NE(child->GetComponent<TileMap>(), nullptr) << child->name();
    }
    // The map has eight layers and the board seven groups, in file order: the tile layer Floor
    // produces none.
    EXPECT_EQ(groups, (std::vector<std::string>{"Obstacles", "Units", "Stars", "Exit", "Pads", "Switches", "Walls"}));
    EXPECT_EQ(info->ObsticalTileMap.get(), board.Find("Obstacles"));
    EXPECT_EQ(info->MovingUnitTileMap.get(), board.Find("Units"));
    EXPECT_EQ(info->StarTileMap.get(), board.Find("Stars"));
}

TEST_F(LevelFileTest, PiecesStandOnTheirCellAnchorsAndTheBoardFindsThem) {
    GameObject& board = Build(kGoodMap);
    // A column is x / 32 rounded down, and a row is 2 minus y / 32 rounded down, since Tiled
    // counts rows from the top and the board from the bottom. The hero at (40, 80) gives column 1
    // and row 2 - 2 = 0. The crate is a rectangle at (64, 64), so its centre (80, 80) counts and
    // gives (2, 0).
    const struct {
        const char* path;
        Vec2Int cell;
    } pieces[] = {
        {"Obstacles/rock", {0, 2}}, {"Obstacles/gate", {3, 2}}, {"Units/hero", {1, 0}}, {"Units/crate", {2, 0}},
        {"Stars/star", {0, 1}},     {"Exit/exit", {3, 1}},      {"Exit/cell", {2, 1}},  {"Pads/padA", {1, 1}},
        {"Pads/padB", {1, 2}},      {"Switches/switch", {2, 2}}, {"Walls/sunk", {0, 0}},
    };
    for (const auto& p : pieces) {
        // Origin plus cell size times cell, with no half cell added: the crate on (2, 0) stands at
        // x 10 + 2 * 2 = 14 and z -4. These are small whole numbers that a float holds exactly, so
        // the comparison can be exact.
        const Vec3 expected(10.0f + 2.0f * static_cast<float>(p.cell.x), 0.0f, -4.0f + 2.0f * static_cast<float>(p.cell.y));
        EXPECT_EQ(Piece(board, p.path).position(), expected) << p.path;
    }

    engine.Step();  // the board lays its grid from the pieces' positions
    const Grid& grid = *board.GetComponent<LevelInfo>()->grid;
    EXPECT_EQ(grid.GetValue(0, 2), CellObstacle);
    EXPECT_EQ(grid.GetValue(3, 2), CellObstacle) << "a wall in the Obstacles layer starts blocking";
    EXPECT_EQ(grid.GetValue(1, 0), CellUnit);
    EXPECT_EQ(grid.GetPiece(2, 0), board.Find("Units/crate"));
    EXPECT_EQ(grid.GetValue(0, 0), CellEmpty) << "a sunk wall leaves its cell free";
    EXPECT_EQ(board.GetComponent<LevelInfo>()->TotalLevelStar, 1);
    // The fixture sets no such number; the 1 matches the single battery that shares the Exit layer
    // with the teleporter.
    EXPECT_EQ(Piece(board, "Exit/exit").GetComponent<Teleporter>()->requiredCharges, 1);
}

TEST_F(LevelFileTest, ReferencesPointIntoTheirOwnCopy) {
    // One parse feeds both boards. A reference that still pointed into the template, or into the
    // other board, would differ from the pad found on the board being checked.
    const TemplatePtr level = ParseLevel(kGoodMap, "first.tmj").level;
    ASSERT_TRUE(level);
    GameObject& one = engine.Instantiate(*level);
    GameObject& two = engine.Instantiate(*level);
    // Both boards exist before either is checked, so this also shows that making the second did
    // not redirect the first.
    for (GameObject* board : {&one, &two}) {
        auto* padA = Piece(*board, "Pads/padA").GetComponent<Transporter>();
        auto* padB = Piece(*board, "Pads/padB").GetComponent<Transporter>();
        ASSERT_TRUE(padA && padB);
        // Pad A names object 10, which comes after it in the file, and pad B points back to object
        // 8. Such a pair can be wired only once both pads are there.
        EXPECT_EQ(padA->EndPoint.get(), padB);
        EXPECT_EQ(padB->EndPoint.get(), padA);
        EXPECT_TRUE(padA->TakeMyColor);
        // Tiled writes colours with alpha first: in #80ff0000 the 80 is alpha, 128 of 255, and the
        // ff after it is full red.
        EXPECT_EQ(padA->MyColor, (Color{1, 0, 0, 128.0f / 255.0f}));

        auto* sw = Piece(*board, "Switches/switch").GetComponent<SwitchToggle>();
        EXPECT_EQ(sw->MyColor, (Color{0, 1, 0, 1}));
        GameObject& gate = Piece(*board, "Obstacles/gate");
        auto* effect = gate.GetComponent<SwitchEffect>();
        auto* wall = gate.GetComponent<ToggleableWall>();
        ASSERT_TRUE(effect && wall);
        // The file gives only an object id, 9; the effect ends up holding the SwitchToggle
        // component on that object.
        EXPECT_EQ(effect->MySwitch.get(), sw);
        const auto names = [](const ActionList& list) {
            std::vector<std::string> out;
            for (const auto& a : list.actions()) out.push_back(a.operation);
            return out;
        };
        EXPECT_EQ(names(effect->SwitchTurnOn), (std::vector<std::string>{"MoveDownSpike"}));
        // The text is " MoveUpSpike , MoveDownSpike": it is split at the comma, the spaces around
        // each name are dropped, and the order is kept.
        EXPECT_EQ(names(effect->SwitchTurnOff), (std::vector<std::string>{"MoveUpSpike", "MoveDownSpike"}));
        // The map names only the operation, so the target has to be the wall on the same piece,
        // again in this copy.
        for (const auto& a : effect->SwitchTurnOff.actions()) EXPECT_EQ(a.target.get(), wall);
    }
}

TEST_F(LevelFileTest, AbsentPropertiesTakeTheirDefaults) {
    // Together with the hero and the crate these pieces fill all nine cells, one each. Another
    // piece would need a larger board, because two pieces meeting on a cell can get the map
    // refused.
    const std::string pieces = R"(, {"type": "objectgroup", "name": "Exit", "objects": [
          {"id": 2, "name": "exit", "type": "Teleporter", "point": true, "x": 80, "y": 80},
          {"id": 3, "name": "cell", "type": "Battery", "point": true, "x": 48, "y": 80}]},
        {"type": "objectgroup", "name": "Things", "objects": [
          {"id": 4, "name": "padA", "type": "Transporter", "point": true, "x": 16, "y": 48, "properties": [{"name": "EndPoint", "type": "object", "value": 5}]},
          {"id": 5, "name": "padB", "type": "Transporter", "point": true, "x": 48, "y": 48, "properties": [{"name": "EndPoint", "type": "object", "value": 4}]},
          {"id": 6, "name": "switch", "type": "SwitchToggle", "point": true, "x": 80, "y": 48},
          {"id": 7, "name": "wall", "type": "ToggleableWall", "point": true, "x": 16, "y": 80, "properties": [{"name": "MySwitch", "type": "object", "value": 6}]},
          {"id": 8, "name": "block", "type": "UiBlockAction", "point": true, "x": 48, "y": 16}]})";
    // The crate has no class; standing in the Units layer is enough to make it a UnitMover.
    const std::string units = "[" + kPlayer + R"(, {"id": 9, "name": "crate", "point": true, "x": 80, "y": 16}])";
    GameObject& board = Build(Bare(units, "[]", pieces), "some/dir/plain.tmj");
    // With no title property, the file name without folder and extension serves as the title.
    EXPECT_EQ(result.title, "plain");

    const LevelInfo* info = board.GetComponent<LevelInfo>();
    EXPECT_EQ(info->CellSize, 10.0f);
    EXPECT_EQ(info->OriginPosition, Vec3(0.0f));
    EXPECT_FALSE(info->isMenuLevel);

    const UnitMover* crate = Piece(board, "Units/crate").GetComponent<UnitMover>();
    // A unit may move in all four directions unless its file closes one, as the crate of the good
    // map does with left.
    EXPECT_TRUE(crate->left && crate->right && crate->up && crate->down);
    EXPECT_FALSE(crate->isMainPlayer);
    EXPECT_EQ(Piece(board, "Exit/cell").GetComponent<Battery>()->MoveSpeed, 10.0f);
    const Transporter* pad = Piece(board, "Things/padA").GetComponent<Transporter>();
    EXPECT_FALSE(pad->TakeMyColor);
    EXPECT_EQ(pad->MyColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(Piece(board, "Things/switch").GetComponent<SwitchToggle>()->MyColor, (Color{1, 1, 1, 1}));
    GameObject& wall = Piece(board, "Things/wall");
    EXPECT_TRUE(wall.GetComponent<SwitchEffect>()->SwitchTurnOn.empty());
    EXPECT_TRUE(wall.GetComponent<SwitchEffect>()->SwitchTurnOff.empty());
    // The depth is read from the wall itself, so the check holds whatever endValue defaults to.
    EXPECT_EQ(Piece(board, "Things/wall/Spikes").localPosition().y, -wall.GetComponent<ToggleableWall>()->endValue)
        << "outside the Obstacles layer the spikes start sunk";
    EXPECT_EQ(Piece(board, "Things/block").GetComponent<UiBlockAction>()->MyType, UIBlockType::play);
    EXPECT_EQ(Piece(board, "Things/block").GetComponentInChildren<scaleAnimDelay>(), nullptr);
}

TEST_F(LevelFileTest, MapWideScaleInReachesObstaclesOnlyAndYieldsToThePieceOwnSetting) {
    // MyType is accepted both as a name and as a number: block says setting, still says 1, which
    // is levelSelect.
    const std::string stars = R"(, {"type": "objectgroup", "name": "More", "objects": [
          {"id": 2, "name": "block", "type": "UiBlockAction", "point": true, "x": 48, "y": 16, "properties": [{"name": "MyType", "type": "string", "value": "setting"}]},
          {"id": 3, "name": "still", "type": "UiBlockAction", "point": true, "x": 80, "y": 16, "properties": [
            {"name": "MyType", "type": "int", "value": 1}, {"name": "scaleAnimDelay", "type": "bool", "value": true}]}]})";
    // The map asks for scaleAnimDelay everywhere. Neither the hero nor the plain block may take it
    // from there, so still, which asks for itself, is the one piece here that carries it.
    GameObject& board = Build(Bare("[" + kPlayer + "]",
                                   R"([{"name": "scaleAnimDelay", "type": "bool", "value": true}, {"name": "isMenuLevel", "type": "bool", "value": true}])",
                                   stars));
    EXPECT_TRUE(board.GetComponent<LevelInfo>()->isMenuLevel);
    EXPECT_EQ(Piece(board, "Units/hero").GetComponent<scaleAnimDelay>(), nullptr);
    EXPECT_EQ(Piece(board, "More/block").GetComponent<scaleAnimDelay>(), nullptr) << "a trigger growing in could be slid past";
    EXPECT_NE(Piece(board, "More/still").GetComponent<scaleAnimDelay>(), nullptr) << "its own setting wins";
    EXPECT_EQ(Piece(board, "More/block").GetComponent<UiBlockAction>()->MyType, UIBlockType::setting);
    EXPECT_EQ(Piece(board, "More/still").GetComponent<UiBlockAction>()->MyType, UIBlockType::levelSelect);
}

// The cell is the one holding a rectangle's centre or a point, as Tiled draws it; the top row is the board's highest.
TEST_F(LevelFileTest, ObjectsTakeTheCellTiledShowsThemIn) {
    // The Units layer with the hero, object 1, of the given shape.
    const auto units = [](const std::string& shape, const std::string& layerFields = "") {
        // `layerFields` is spliced in front of the object list and so has to end with a comma when
        // it is given. The hero has neither a name nor, in most cases, a class.
        return R"({"type": "objectgroup", "name": "Units", )" + layerFields + R"("objects": [{"id": 1, )" + shape +
               R"(, "properties": [{"name": "isMainPlayer", "type": "bool", "value": true}]}]})";
    };
    // With 32 pixel cells on three rows, the point (33, 95) gives column 1 and row 2 - 2 = 0. The
    // rectangle's corner is in column 0, but its centre (40, 40) gives (1, 1). The tile object's y
    // is its bottom edge, so its centre is (80, 16), cell (2, 2). Offsets are added first: 16 + 32
    // = 48 moves the hero one column right, or one row down when a folder carries the offset.
    const struct {
        const char* what;
        std::string layer;  // the Units layer, or a folder holding it
        Vec2Int cell;
    } cases[] = {
        {"point", units(R"("point": true, "x": 33, "y": 95)"), {1, 0}},
        {"rectangle over a border, by its centre", units(R"("x": 20, "y": 20, "width": 40, "height": 40)"), {1, 1}},
        {"tile object, hung from its bottom edge", units(R"("gid": 1, "x": 64, "y": 32, "width": 32, "height": 32)"), {2, 2}},
        {"layer offset", units(R"("point": true, "x": 16, "y": 16)", R"("offsetx": 32, )"), {1, 2}},
        {"in a layer folder, with the class field of later Tiled versions",
         R"({"type": "group", "name": "Board", "offsety": 32, "layers": [)" + units(R"("class": "UnitMover", "point": true, "x": 16, "y": 16)") + "]}",
         {0, 1}},
    };
    for (const auto& c : cases) {
        // A cell size of 1 with no origin makes positions equal to cell numbers. Obstacles and
        // Stars carry no object list at all, so the check for no warnings also covers a layer that
        // leaves it out.
        const std::string text = R"({"type": "map", "width": 3, "height": 3, "tilewidth": 32, "tileheight": 32,
            "properties": [{"name": "CellSize", "type": "int", "value": 1}, {"name": "isMenuLevel", "type": "bool", "value": true}],
            "layers": [{"type": "objectgroup", "name": "Obstacles"}, {"type": "objectgroup", "name": "Stars"}, )" + c.layer + "]}";
        GameObject& board = Build(text);
        // A piece without a name is called after its layer and its id.
        GameObject* hero = board.Find("Units/Units-1");
        ASSERT_NE(hero, nullptr) << c.what;
        EXPECT_EQ(hero->position(), Vec3(static_cast<float>(c.cell.x), 0.0f, static_cast<float>(c.cell.y))) << c.what;
        EXPECT_TRUE(result.warnings.empty()) << c.what;
    }
}

// Each fault is refused with a message naming the file and, where there is one, the object and the field.
TEST_F(LevelFileTest, FaultyFilesAreRefusedWithFileObjectAndField) {
    // Each edit breaks one rule of a map that is otherwise accepted. Some work through numbers:
    // with x 32 the crate's centre becomes (48, 80), the hero's cell (1, 0), and erasing layer 2
    // removes Stars, the third in the list. The Exit cases show a two-way rule: a teleporter's
    // layer takes no switch, and a battery has to share a layer with a teleporter.
    const struct {
        const char* what;
        // Left empty when `text` holds the whole input, as for JSON too broken to be edited as a
        // tree.
        std::function<void(json&)> edit;       // applied to the good map
        std::string text;                      // or the whole file
        std::vector<std::string> mentions;     // what the message names besides the file
    } cases[] = {
        {"broken JSON", {}, R"({"type": "map", "width": 4,)", {"not valid JSON"}},
        {"not a map", {}, R"([1, 2])", {"not a Tiled map"}},
        {"unknown class", [](json& m) { Object(m, 4)["type"] = "Crate"; }, "", {"object 4 (Crate)", "field class", "\"Crate\""}},
        {"end point naming a missing object", [](json& m) { Property(Object(m, 8), "EndPoint")["value"] = 99; }, "", {"object 8 (Transporter)", "field EndPoint", "99"}},
        {"end point naming no pad", [](json& m) { Property(Object(m, 8), "EndPoint")["value"] = 9; }, "", {"object 8 (Transporter)", "field EndPoint", "no Transporter"}},
        {"no player unit", [](json& m) { Property(Object(m, 3), "isMainPlayer")["value"] = false; }, "", {"layer Units", "field isMainPlayer", "missing"}},
        {"two player units", [](json& m) { Property(Object(m, 4), "isMainPlayer") = {{"name", "isMainPlayer"}, {"type", "bool"}, {"value", true}}; }, "",
         {"object 4 (UnitMover)", "field isMainPlayer", "object 3"}},
        {"property left as a string", [](json& m) { Property(Object(m, 7), "MoveSpeed") = {{"name", "MoveSpeed"}, {"type", "string"}, {"value", "4.5"}}; }, "",
         {"object 7 (Battery)", "field MoveSpeed", "string property, expected float"}},
        {"property value not of its type", [](json& m) { Property(Object(m, 4), "left")["value"] = "no"; }, "", {"object 4 (UnitMover)", "field left", "text"}},
        {"field of the wrong JSON type", [](json& m) { Object(m, 5)["x"] = "16"; }, "", {"object 5 (CollectableStar)", "field x", "number"}},
        {"missing required layer", [](json& m) { m["layers"].erase(2); }, "", {"field layer Stars", "missing"}},
        {"MySwitch naming no switch", [](json& m) { Property(Object(m, 2), "MySwitch")["value"] = 3; }, "", {"object 2 (ToggleableWall)", "field MySwitch", "object 3"}},
        {"wall without a switch", [](json& m) { Object(m, 11).erase("properties"); }, "", {"object 11 (ToggleableWall)", "field MySwitch", "missing"}},
        {"unknown wall action", [](json& m) { Property(Object(m, 2), "SwitchTurnOn")["value"] = "MoveDownSpike, Explode"; }, "",
         {"object 2 (ToggleableWall)", "field SwitchTurnOn", "\"Explode\""}},
        {"raised wall outside the Obstacles layer", [](json& m) { Property(Object(m, 11), "SpikesUp") = {{"name", "SpikesUp"}, {"type", "bool"}, {"value", true}}; }, "",
         {"object 11 (ToggleableWall)", "field SpikesUp", "Obstacles layer"}},
        {"not a colour", [](json& m) { Property(Object(m, 9), "MyColor")["value"] = "green"; }, "", {"object 9 (SwitchToggle)", "field MyColor", "\"green\""}},
        {"menu block type out of range",
         [](json& m) { Add(m, "Switches", R"({"id": 20, "type": "UiBlockAction", "x": 16, "y": 16, "properties": [{"name": "MyType", "type": "int", "value": 7}]})"); }, "",
         {"object 20 (UiBlockAction)", "field MyType", "7"}},
        {"teleporter sharing its layer with no battery", [](json& m) { Add(m, "Exit", R"({"id": 20, "type": "SwitchToggle", "x": 16, "y": 16})"); }, "",
         {"object 20 (SwitchToggle)", "field layer", "teleporter 6"}},
        {"battery away from its teleporter", [](json& m) { Add(m, "Pads", R"({"id": 20, "type": "Battery", "x": 16, "y": 16})"); }, "",
         {"object 20 (Battery)", "field layer", "no Teleporter"}},
        {"obstacle outside the Obstacles layer", [](json& m) { Add(m, "Pads", R"({"id": 20, "type": "Obstacle", "x": 16, "y": 16})"); }, "",
         {"object 20 (Obstacle)", "field class", "Obstacles layer"}},
        {"two units on one cell", [](json& m) { Object(m, 4)["x"] = 32; }, "", {"object 4 (UnitMover)", "cell (1, 0)", "object 3"}},
        {"a star on a switch's cell",
         [](json& m) {
             // The star moves from (0, 1) to the switch's cell: 80 / 32 gives column 2, and 16 /
             // 32 gives the top row, 2. The switch is the one reported, with the star as the piece
             // already there, because Stars comes before Switches in the file.
             Object(m, 5)["x"] = 80;
             Object(m, 5)["y"] = 16;
         },
         "", {"object 9 (SwitchToggle)", "cell (2, 2)", "object 5 (CollectableStar)"}},
        {"two objects with one id", [](json& m) { Add(m, "Stars", R"({"id": 5, "x": 80, "y": 48})"); }, "", {"object 5", "field id"}},
        {"cell size the board cannot divide back", [](json& m) {
             // Neither 0.3 nor 3.7 has an exact binary form. A position computed from them and
             // divided back can come out just below a whole number, and rounding down would then
             // give the neighbouring cell.
             Property(m, "CellSize")["value"] = 0.3;
             Property(m, "OriginX")["value"] = 3.7;
         }, "", {"map", "field CellSize", "0.3"}},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        if (c.edit) {
            // Parsed anew for each case, so that one edit cannot leak into the next.
            json map = json::parse(kGoodMap);
            c.edit(map);
            text = map.dump();
        }
        // No such file needs to exist: ParseLevel works on the text, and the path supplies the
        // start of each message.
        const LevelFileResult r = ParseLevel(text, "levels/faulty.tmj");
        EXPECT_FALSE(r.level) << c.what;
        if (r.errors.empty()) {
            ADD_FAILURE() << c.what << ": accepted without a message";
            // An accepted file has no messages to search, so the loop records the failure and goes
            // on to the other cases.
            continue;
        }
        // True only when a single message opens with the path and holds all the mentions. File,
        // object and field spread over several messages would not do, though further messages
        // beside the right one are allowed.
        const auto names = [&](const std::string& e) {
            if (e.rfind("levels/faulty.tmj: ", 0) != 0) return false;
            for (const std::string& m : c.mentions)
                if (e.find(m) == std::string::npos) return false;
            return true;
        };
        std::string all;
        for (const auto& e : r.errors) all += "\n  " + e;
        EXPECT_TRUE(std::any_of(r.errors.begin(), r.errors.end(), names)) << c.what << ": no message names it all; got" << all;
    }
}

// Faults whose piece names them itself as the level runs: the level loads, and the fault is listed
// (validate counts it) with file, object and field.
TEST_F(LevelFileTest, FaultsTheLevelPlaysThroughLoadAndAreNamed) {
    // The pad edits touch only pad B, object 10, while pad A still has its good end point, so one
    // fault is expected and not two. An end point of 0 is how Tiled stores a cleared reference and
    // must read like an absent one. Erasing object 1 of Exit takes the battery and leaves the
    // teleporter.
    const struct {
        const char* what;
        std::function<void(json&)> edit;
        std::vector<std::string> mentions;
    } cases[] = {
        {"transporter without end point", [](json& m) { Object(m, 10).erase("properties"); }, {"object 10 (Transporter)", "field EndPoint", "missing"}},
        {"end point cleared in Tiled", [](json& m) { Property(Object(m, 10), "EndPoint")["value"] = 0; }, {"object 10 (Transporter)", "field EndPoint", "missing"}},
        {"end point naming the pad itself", [](json& m) { Property(Object(m, 10), "EndPoint")["value"] = 10; }, {"object 10 (Transporter)", "field EndPoint", "itself"}},
        {"teleporter without a battery", [](json& m) { Layer(m, "Exit")["objects"].erase(1); }, {"object 6 (Teleporter)", "field layer", "no Battery"}},
    };
    for (const auto& c : cases) {
        // The checks below do not print the case, so the trace adds its name to whatever fails.
        SCOPED_TRACE(c.what);
        json map = json::parse(kGoodMap);
        c.edit(map);
        const LevelFileResult r = ParseLevel(map.dump(), "levels/faulty.tmj");
        EXPECT_TRUE(r.level);
        // Faults have a list of their own: `errors` stays empty and the level is still built,
        // unlike in the table of refusals above.
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
        // Exactly one, so that an edit does not also set off complaints about untouched pieces.
        ASSERT_EQ(r.faults.size(), 1u);
        EXPECT_EQ(r.faults[0].rfind("levels/faulty.tmj: ", 0), 0u) << r.faults[0];
        for (const std::string& m : c.mentions) EXPECT_NE(r.faults[0].find(m), std::string::npos) << m << " in: " << r.faults[0];
    }
}

TEST_F(LevelFileTest, UnpickedColourFallsBackWithAWarning) {
    json map = json::parse(kGoodMap);
    // The whole property is replaced, keeping the type color with an empty value. A value such as
    // green is refused, while an empty one costs only a warning and leaves the switch white.
    Property(Object(map, 9), "MyColor") = {{"name", "MyColor"}, {"type", "color"}, {"value", ""}};
    GameObject& board = Build(map.dump());
    EXPECT_EQ(Piece(board, "Switches/switch").GetComponent<SwitchToggle>()->MyColor, (Color{1, 1, 1, 1}));
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("object 9 (SwitchToggle): field MyColor"), std::string::npos) << result.warnings[0];
}

// A tile object inserted from the tileset shows its tile's class and properties in Tiled, and the board
// takes them too; its own properties win.
TEST_F(LevelFileTest, TileObjectsTakeTheClassAndPropertiesOfTheirTile) {
    const auto folder = std::filesystem::temp_directory_path() / ("ws-tiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The first tile id is 0 and the map's firstgid is 1, so gid 1 means tile 0, the Teleporter,
    // and gid 2 means tile 1, the Battery.
    std::ofstream(folder / "pieces.tsj") << R"({"type": "tileset", "tiles": [
        {"id": 0, "type": "Teleporter"},
        {"id": 1, "type": "Battery", "properties": [{"name": "MoveSpeed", "type": "float", "value": 4}]},
        {"id": 2, "type": "UnitMover", "properties": [{"name": "isMainPlayer", "type": "bool", "value": true},
                                                      {"name": "up", "type": "bool", "value": false}]}]})";
    // 2147483651 is 2147483648 + 3. The high bit is Tiled's mark for a horizontal flip and has to
    // be masked off; the 3 left over, less the firstgid of 1, is tile 2, the UnitMover. The
    // object's y of 96 is its bottom edge, so it stands in the lowest row.
    const std::string tileUnit = R"([{"id": 1, "name": "hero", "gid": 2147483651, "x": 0, "y": 96, "width": 32, "height": 32,
                                      "properties": [{"name": "up", "type": "bool", "value": true}]}])";
    const std::string exit = R"(, {"type": "objectgroup", "name": "Exit", "objects": [
        {"id": 2, "name": "exit", "gid": 1, "x": 64, "y": 32, "width": 32, "height": 32},
        {"id": 3, "name": "cell", "gid": 2, "x": 64, "y": 96, "width": 32, "height": 32}]})";
    // Nothing in this map says who the player is. Only the tile does, so the build succeeds only
    // if tile properties are merged in before the reader looks for a player.
    json map = json::parse(Bare(tileUnit, "[]", exit));
    // The source is a bare file name, to be found in the map's own folder. That is why Build is
    // given a path in that folder, although no tiles.tmj is written there.
    map["tilesets"] = json::array({{{"firstgid", 1}, {"source", "pieces.tsj"}}});

    GameObject& board = Build(map.dump(), (folder / "tiles.tmj").string());
    EXPECT_TRUE(result.errors.empty());
    EXPECT_NE(Piece(board, "Exit/exit").GetComponent<Teleporter>(), nullptr);
    // 4 is the tile's value; had it been lost, the battery would show its default of 10.
    EXPECT_EQ(Piece(board, "Exit/cell").GetComponent<Battery>()->MoveSpeed, 4.0f);
    const UnitMover* hero = Piece(board, "Units/hero").GetComponent<UnitMover>();
    EXPECT_TRUE(hero->isMainPlayer) << "from the tile, whose flip bits do not hide it";
    EXPECT_TRUE(hero->up) << "the object's own property wins";

    std::filesystem::remove_all(folder);
    // The same map without its tileset. The hero still has the Units layer to say what it is, so
    // the first complaint concerns object 2 in Exit, whose class came only from its tile. The
    // message has to name the tileset as well, since that is the real cause.
    const LevelFileResult lost = ParseLevel(map.dump(), (folder / "tiles.tmj").string());
    EXPECT_FALSE(lost.level);
    ASSERT_FALSE(lost.errors.empty());
    EXPECT_NE(lost.errors[0].find("object 2: field class: missing"), std::string::npos) << lost.errors[0];
    EXPECT_NE(lost.errors[0].find("tileset pieces.tsj, which cannot be read"), std::string::npos) << lost.errors[0];
}

// Gives each test a levels folder of its own on disk, because LoadCatalogue takes a folder and
// reads the list and the maps from it. Test name and process id keep the folders of parallel runs
// apart, and TearDown removes the folder with whatever Write put there.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("ws-catalogue-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The stream is a temporary and closes with the statement, so a LoadCatalogue on the next line
    // sees the full text.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(folder / name) << text; }

    std::filesystem::path folder;
};

TEST_F(CatalogueTest, RefusedLevelLeavesItsEntryEmptyAndTheOthersLoad) {
    // The broken level comes first on purpose: the good one behind it shows that loading goes on
    // after a refusal.
    Write("catalogue.json", R"({"menu": "menu.tmj", "levels": ["broken.tmj", "good.tmj"]})");
    Write("menu.tmj", Bare("[" + kPlayer + "]", R"([{"name": "isMenuLevel", "type": "bool", "value": true}])"));
    Write("good.tmj", kGoodMap);
    Write("broken.tmj", Bare(R"([{"id": 1, "point": true, "x": 16, "y": 16}])"));  // nobody is the player

    const Catalogue c = LoadCatalogue(folder.string());
    ASSERT_TRUE(c.menu);
    // `levels` and `files` run side by side, one place for each entry of the list, so an index
    // means the same level in both even when a template is missing.
    ASSERT_EQ(c.levels.size(), 2u);
    ASSERT_EQ(c.files.size(), 2u);
    EXPECT_FALSE(c.levels[0]) << "the refused level keeps its place";
    ASSERT_TRUE(c.levels[1]);
    EXPECT_EQ(c.files[1], (folder / "good.tmj").string());
    ASSERT_EQ(c.errors.size(), 1u);
    // The level's own message arrives with the full path of its file in front, not with the short
    // name from the list.
    EXPECT_NE(c.errors[0].find((folder / "broken.tmj").string() + ": layer Units: field isMainPlayer"), std::string::npos) << c.errors[0];

    Engine engine{{.echoLog = false}, HeadlessServices()};
    // Building the board shows that the entry after the refused one really is good.tmj, with its 4
    // x 3 cells.
    const LevelInfo* info = engine.Instantiate(*c.levels[1]).GetComponent<LevelInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GridSize, Vec2Int(4, 3));
    EXPECT_TRUE(engine.Instantiate(*c.menu).GetComponent<LevelInfo>()->isMenuLevel);
}

// Entries name files inside the levels folder; one that points elsewhere is refused by name and never
// opened, so nothing of the foreign file reaches a message.
TEST_F(CatalogueTest, EntriesOutsideTheFolderAreRefusedUnread) {
    // Lies beside the levels folder, where TearDown does not reach, so the test removes it itself.
    // The name is built from the folder's and is therefore just as unique.
    const std::filesystem::path outside = folder.parent_path() / (folder.filename().string() + "-secret.json");
    // Deliberately not JSON: a reader that opened it would fail to parse it and might quote the
    // marker in its message, which the last check would catch.
    std::ofstream(outside) << "topsecret-token {";
    const std::string foreign = "../" + outside.filename().string();
    // Three ways out of the folder: an absolute path, a plain step up, and a path that enters sub
    // before climbing two levels, which comes to ../x.tmj. The good entry between them has to load
    // all the same.
    Write("catalogue.json", R"({"menu": ")" + outside.string() + R"(", "levels": [")" + foreign + R"(", "good.tmj", "sub/../../x.tmj"]})");
    Write("good.tmj", kGoodMap);

    const Catalogue c = LoadCatalogue(folder.string());
    // Done before the checks, since a failing ASSERT leaves the test at once and would leave the
    // file behind.
    std::filesystem::remove(outside);
    EXPECT_FALSE(c.menu);
    // Refused entries keep their places here too, so good.tmj stays at index 1.
    ASSERT_EQ(c.levels.size(), 3u);
    EXPECT_FALSE(c.levels[0]);
    EXPECT_TRUE(c.levels[1]);
    EXPECT_FALSE(c.levels[2]);
    const std::string list = (folder / "catalogue.json").string();
    ASSERT_EQ(c.errors.size(), 3u);
    // The menu is dealt with before the levels, and entries are counted from 0, so x.tmj is entry
    // 2 even though its error is the third.
    EXPECT_EQ(c.errors[0], list + ": field menu: \"" + outside.string() + "\" is not a file name inside the levels folder; it is not read");
    EXPECT_EQ(c.errors[1], list + ": field levels: entry 0: \"" + foreign + "\" is not a file name inside the levels folder; it is not read");
    EXPECT_NE(c.errors[2].find("entry 2: \"sub/../../x.tmj\""), std::string::npos) << c.errors[2];
    for (const std::string& e : c.errors) EXPECT_EQ(e.find("topsecret"), std::string::npos) << e;
}

}  // namespace
}  // namespace ws::content
