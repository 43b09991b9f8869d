// The generate command: searches for boards of one size and set of pieces by local search over the
// whole graph (see solver/Design.h), written as level files for an author to pick from and polish.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "app/Commands.h"
#include "content/LevelWriter.h"
#include "platform/FileWrite.h"
#include "solver/Propose.h"
#include "solver/Search.h"

namespace ws::app {

namespace {

// The board as text, top row first, for choosing at a glance.
std::vector<std::string> Drawing(const content::LevelData& level) {
    // Rows start as dots, so a cell no piece covers prints as a dot. Where two pieces share a
    // cell, the one later in the list is what shows.
    std::vector<std::string> rows(level.height, std::string(level.width, '.'));
    char pad = 'A';
    for (const content::Piece& p : level.pieces) {
        // A piece outside the board is left out of the drawing, as its cell would index past the
        // rows or their text.
        if (p.cell.x < 0 || p.cell.x >= level.width || p.cell.y < 0 || p.cell.y >= level.height) continue;
        // Cell y counts up from the bottom while row 0 prints first, so y is turned over: on a
        // board 5 high, y 0 lands in row 4 and y 4 in row 0.
        char& cell = rows[level.height - 1 - p.cell.y][p.cell.x];
        switch (p.kind) {
            case content::PieceKind::Obstacle: cell = '#'; break;
            case content::PieceKind::Unit: cell = p.isMainPlayer ? 'P' : 'u'; break;
            case content::PieceKind::Star: cell = '*'; break;
            case content::PieceKind::Teleporter: cell = 'T'; break;
            case content::PieceKind::Battery: cell = 'b'; break;
            // Pads take letters in the order the pieces are listed: the first is A, the next B.
            case content::PieceKind::Transporter: cell = pad++; break;
            case content::PieceKind::Switch: cell = 's'; break;
            case content::PieceKind::Wall: cell = p.spikesUp ? 'W' : 'w'; break;
            case content::PieceKind::Block: cell = 'B'; break;
        }
    }
    return rows;
}

}  // namespace

// One generator seeded from the options is handed to the trial board and to each search in turn,
// so an added or moved draw can change the boards a seed gives. The result is an exit code: 0 when
// at least one board was kept.
int GenerateLevels(const GenerateOptions& o) {
    std::mt19937_64 random(o.seed);
    solver::DesignOptions d;
    d.width = o.width;
    d.height = o.height;
    d.pieces = o.pieces;
    d.layout = o.layout;
    d.parMin = o.minPar;
    // A maximum below the minimum is raised to it: minimum 8 with maximum 5 searches for par 8
    // exactly.
    d.parMax = std::max(o.minPar, o.maxPar);
    d.restarts = o.restarts;
    d.steps = o.tries;
    d.maxStates = o.maxStates;
    d.lastChapter = o.lastChapter;
    d.lookWeight = o.look;
    {
        // One board is proposed and thrown away just to see whether the solver takes this size and
        // set of pieces, so a hopeless request ends here, before a folder is made or a long search
        // begins.
        solver::Board board;
        std::string error;
        if (!solver::MakeBoard(solver::ProposeBoard(o.width, o.height, o.pieces, random), board, error)) {
            std::fprintf(stderr, "error: the pieces asked for do not make a board the solver takes: it %s\n", error.c_str());
            return 1;
        }
    }
    // The error code keeps this call from throwing; a folder that could not be made shows up as a
    // failed write below.
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    int kept = 0;
    for (int i = 0; i < o.keep; ++i) {
        const solver::Design design = solver::DesignLevel(d, random);
        // A search without a result leaves a gap in the numbers, as names follow the attempt and
        // not the count kept: with seed 7 and only attempts 1 and 3 found, the files are
        // generated-7-1 and generated-7-3.
        if (!design.found) continue;
        ++kept;
        const solver::LevelMeasures& m = design.measures;
        const std::string name = "generated-" + std::to_string(o.seed) + "-" + std::to_string(i + 1);
        const std::string file = (std::filesystem::path(o.out) / (name + ".tmj")).string();
        const std::string text = content::WriteLevelFile(design.level, "Generated " + std::to_string(i + 1) + " of seed " + std::to_string(o.seed), m.par);
        // A failed write ends the run at once; the files written before it stay.
        if (std::string error; !ReplaceFile(file, text, error)) {
            std::fprintf(stderr, "error: %s: cannot be written: %s\n", file.c_str(), error.c_str());
            return 1;
        }
        std::printf("\n%s  par %d %s, star %d %s, %llu and %llu routes as short, %llu boards, %.0f%% dead, trap %.0f%%, random %.2f%%, "
                    "self-avoiding %.1f%%, greedy %.1f%%, away %d, repeats %.0f%%, score %.1f\n",
                    file.c_str(), m.par, m.route.c_str(), m.starPar, m.starRoute.c_str(), static_cast<unsigned long long>(m.routes),
                    static_cast<unsigned long long>(m.starRoutes), static_cast<unsigned long long>(m.reachable), 100 * m.deadShare,
                    100 * m.trapRate, 100 * m.randomWin, 100 * m.selfAvoidingWin, 100 * m.greedyWin, m.awaySwipes, 100 * m.repeatShare,
                    design.score);
        for (const std::string& row : Drawing(design.level)) std::printf("  %s\n", row.c_str());
        // Flushed per board, so an author sees it while the next search is still running.
        std::fflush(stdout);
    }
    std::printf("%d of %d boards found (seed %llu, layout %s)\n", kept, o.keep, static_cast<unsigned long long>(o.seed), solver::NameOf(o.layout));
    return kept > 0 ? 0 : 1;
}

}  // namespace ws::app
