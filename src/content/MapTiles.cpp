/*
 * Resolves tile objects to the class and properties of their tile. The constructor loads each
 * tileset, embedded or from a file, and sorts them by first gid; lookups then find the set that
 * owns a gid and the tile inside it. A tileset that fails to load is kept with its problem text,
 * which Of reports when an object uses it. After construction the sets are only read.
 */
#include "content/MapTiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ws::content {

namespace {

using nlohmann::json;

constexpr long long kFlipBits = 0xF0000000LL;  // Tiled keeps a tile's flips in the top four bits of its gid

// Returns 0 for an object without a whole-number gid, which callers take as "not a tile object". A
// flipped tile such as 0x80000005 gives 5. Such values overflow a signed 32-bit int, hence long
// long.
long long Gid(const json& object) {
    if (!object.is_object() || !object.contains("gid") || !object["gid"].is_number_integer()) return 0;
    return object["gid"].get<long long>() & ~kFlipBits;
}

json ReadTileSetFile(const std::filesystem::path& path, std::string& problem) {
    if (path.extension() != ".tsj" && path.extension() != ".json") {
        problem = "only JSON tilesets (.tsj) are read";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return nullptr;
    }
    // Parsing without exceptions returns a discarded value on bad JSON, so `problem` must be
    // checked before the result is used.
    json set = json::parse(in, nullptr, false);
    if (set.is_discarded() || !set.is_object()) problem = "is not a JSON tileset";
    return set;
}

}  // namespace

MapTiles::MapTiles(const json& map, const std::string& mapPath) {
    if (!map.contains("tilesets") || !map["tilesets"].is_array()) return;
    for (const json& entry : map["tilesets"]) {
        if (!entry.is_object() || !entry.contains("firstgid") || !entry["firstgid"].is_number_integer()) continue;
        TileSet set;
        set.firstGid = entry["firstgid"].get<long long>();
        json tiles = entry;
        if (entry.contains("source") && entry["source"].is_string()) {
            set.name = entry["source"].get<std::string>();
            tiles = ReadTileSetFile(std::filesystem::path(mapPath).parent_path() / set.name, set.problem);
        } else {
            set.name = entry.value("name", "embedded tileset");
        }
        if (set.problem.empty() && tiles.contains("tiles") && tiles["tiles"].is_array())
            for (const json& tile : tiles["tiles"])
                if (tile.is_object() && tile.contains("id") && tile["id"].is_number_integer()) set.tiles[tile["id"].get<long long>()] = tile;
        // Sets with a problem are stored too: were they dropped, SetOf would assign their gids to
        // the set before them.
        sets_.push_back(std::move(set));
    }
    std::sort(sets_.begin(), sets_.end(), [](const TileSet& a, const TileSet& b) { return a.firstGid < b.firstGid; });
}

// Needs the sets sorted: the last one starting at or below gid wins. With first gids 1 and 17, gid
// 20 belongs to the second, as tile 3.
const MapTiles::TileSet* MapTiles::SetOf(long long gid) const {
    const TileSet* found = nullptr;
    for (const TileSet& set : sets_)
        if (set.firstGid <= gid) found = &set;
    return found;
}

const json* MapTiles::TileOf(const json& object) const {
    const long long gid = Gid(object);
    const TileSet* set = gid > 0 ? SetOf(gid) : nullptr;
    if (!set) return nullptr;
    auto it = set->tiles.find(gid - set->firstGid);
    return it == set->tiles.end() ? nullptr : &it->second;
}

MapTiles::Lookup MapTiles::Of(const json& object) const {
    Lookup lookup;
    const long long gid = Gid(object);
    if (gid <= 0) return lookup;
    const TileSet* set = SetOf(gid);
    // A tile its set does not list gives an empty class and no problem.
    if (!set) lookup.problem = "its tile " + std::to_string(gid) + " is in none of the map's tilesets";
    else if (!set->problem.empty()) lookup.problem = "its tile is in tileset " + set->name + ", which " + set->problem;
    else if (const json* tile = TileOf(object)) lookup.cls = tile->contains("class") ? tile->value("class", "") : tile->value("type", "");
    return lookup;
}

// `merged` must outlive the returned reference, which may point to it. It then holds properties
// alone, none of the object's other fields.
const json& MapTiles::PropertiesOf(const json& object, json& merged) const {
    const json* tile = TileOf(object);
    if (!tile || !tile->contains("properties") || !(*tile)["properties"].is_array()) return object;
    json properties = (*tile)["properties"];
    if (object.contains("properties") && object["properties"].is_array())
        for (const json& own : object["properties"]) {
            // An own property replaces the tile's in place, and others are appended. The is_object
            // checks matter because value() throws on anything else.
            auto same = std::find_if(properties.begin(), properties.end(), [&](const json& p) {
                return p.is_object() && own.is_object() && p.value("name", "") == own.value("name", "");
            });
            if (same != properties.end()) *same = own;
            else properties.push_back(own);
        }
    merged = json{{"properties", std::move(properties)}};
    return merged;
}

}  // namespace ws::content
