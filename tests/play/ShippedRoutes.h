// The shipped levels and the routes the solver finds for them, for tests that walk every level.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "platform/Input.h"
#include "solver/Search.h"

namespace ws::play {

// The IDs of every level the catalogue could read.
inline std::vector<int> ShippedLevelIds() {
    std::vector<int> ids;
    const content::Catalogue catalogue = content::LoadCatalogue(content::DefaultLevelsFolder());
    for (std::size_t i = 0; i < catalogue.data.size(); ++i)
        if (catalogue.data[i]) ids.push_back(static_cast<int>(i));
    return ids;
}

// A solver route is written in the keys a player presses: W, A, S, D.
inline Key KeyOfRoute(char c) { return c == 'W' ? Key::W : c == 'A' ? Key::A : c == 'S' ? Key::S : Key::D; }

struct ShippedLevel {
    std::string file;
    solver::Board board;
    solver::Solution routes;
};

// Reads and solves a shipped level; both its routes (fewest swipes, and fewest with every star) must exist.
inline void SolveShipped(int id, ShippedLevel& out) {
    const content::Catalogue catalogue = content::LoadCatalogue(content::DefaultLevelsFolder());
    ASSERT_LT(static_cast<std::size_t>(id), catalogue.data.size());
    ASSERT_TRUE(catalogue.data[id]) << "level " << id << " did not load";
    out.file = catalogue.files[id];
    std::string error;
    ASSERT_TRUE(solver::MakeBoard(*catalogue.data[id], out.board, error)) << out.file << ": " << error;
    out.routes = solver::Solve(out.board);
    ASSERT_TRUE(out.routes.plain.found && out.routes.star.found) << out.file << " has no route";
}

inline std::string LevelTestName(const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param + 1); }

}  // namespace ws::play
