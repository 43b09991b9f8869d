// The tiles of a map's tilesets: a tile object takes its class and properties from its tile, as Tiled
// shows them, unless it sets its own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ws::content {

class MapTiles {
public:
    // Reads the map's tilesets; external ones (.tsj) are found beside the map at `mapPath`.
    MapTiles(const nlohmann::json& map, const std::string& mapPath);

    struct Lookup {
        std::string cls;      // the tile's class, empty when it has none or is not found
        std::string problem;  // why the tile could not be looked up, when the object is a tile object
    };
    Lookup Of(const nlohmann::json& object) const;
    // What to read the object's properties from: the object itself, or, for a tile object whose tile has
    // properties, `merged` filled with the tile's properties beneath the object's own (its own win by name).
    const nlohmann::json& PropertiesOf(const nlohmann::json& object, nlohmann::json& merged) const;

private:
    struct TileSet {
        long long firstGid = 0;
        std::string name, problem;
        std::map<long long, nlohmann::json> tiles;  // by tile id
    };
    const TileSet* SetOf(long long gid) const;
    const nlohmann::json* TileOf(const nlohmann::json& object) const;

    std::vector<TileSet> sets_;  // in firstgid order
};

}  // namespace ws::content
