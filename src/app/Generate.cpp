// The generate command: proposes random boards of one size and set of pieces and keeps those the solver
// rates well (a long shortest route, a star route longer still, few lines of swipes as short), written
// as level files for an author to pick from and polish.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/Commands.h"
#include "content/LevelWriter.h"
#include "solver/Propose.h"
#include "solver/Search.h"

namespace ws::app {

namespace {

struct Candidate {
    content::LevelData level;
    solver::Solution solution;
    double score = 0;
};

// Long routes score; many routes as short as the best one, and a star on the way anyway, do not.
bool Rate(const GenerateOptions& o, Candidate& c) {
    const solver::Solution& s = c.solution;
    if (!s.plain.found || !s.star.found) return false;
    const auto plain = static_cast<double>(s.plain.keys.size()), star = static_cast<double>(s.star.keys.size());
    if (plain < o.minPar) return false;
    if (o.pieces.stars > 0 && star <= plain) return false;
    c.score = 10 * plain + 4 * (star - plain) - 3 * std::log2(static_cast<double>(std::max<uint64_t>(1, s.plainRoutes))) -
              2 * std::log2(static_cast<double>(std::max<uint64_t>(1, s.starRoutes)));
    return true;
}

// The board as text, top row first, for choosing at a glance.
std::vector<std::string> Drawing(const content::LevelData& level) {
    std::vector<std::string> rows(level.height, std::string(level.width, '.'));
    char pad = 'A';
    for (const content::Piece& p : level.pieces) {
        if (p.cell.x < 0 || p.cell.x >= level.width || p.cell.y < 0 || p.cell.y >= level.height) continue;
        char& cell = rows[level.height - 1 - p.cell.y][p.cell.x];
        switch (p.kind) {
            case content::PieceKind::Obstacle: cell = '#'; break;
            case content::PieceKind::Unit: cell = p.isMainPlayer ? 'P' : 'u'; break;
            case content::PieceKind::Star: cell = '*'; break;
            case content::PieceKind::Teleporter: cell = 'T'; break;
            case content::PieceKind::Battery: cell = 'b'; break;
            case content::PieceKind::Transporter: cell = pad++; break;
            case content::PieceKind::Switch: cell = 's'; break;
            case content::PieceKind::Wall: cell = p.spikesUp ? 'W' : 'w'; break;
            case content::PieceKind::Block: cell = 'B'; break;
        }
    }
    return rows;
}

}  // namespace

int GenerateLevels(const GenerateOptions& o) {
    std::mt19937_64 random(o.seed);
    std::vector<Candidate> kept;
    for (int attempt = 0; attempt < o.tries; ++attempt) {
        Candidate c{solver::ProposeBoard(o.width, o.height, o.pieces, random), {}, 0};
        solver::Board board;
        std::string error;
        if (!solver::MakeBoard(c.level, board, error)) {
            std::fprintf(stderr, "error: the pieces asked for do not make a board the solver takes: it %s\n", error.c_str());
            return 1;
        }
        c.solution = solver::Solve(board, {o.maxStates, true});
        if (Rate(o, c)) kept.push_back(std::move(c));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    if (kept.size() > static_cast<std::size_t>(o.keep)) kept.resize(o.keep);

    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    std::printf("%d boards proposed, %zu kept (seed %llu)\n", o.tries, kept.size(), static_cast<unsigned long long>(o.seed));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Candidate& c = kept[i];
        const std::string name = "generated-" + std::to_string(o.seed) + "-" + std::to_string(i + 1);
        const std::string file = (std::filesystem::path(o.out) / (name + ".tmj")).string();
        const int par = static_cast<int>(c.solution.plain.keys.size());
        std::ofstream(file) << content::WriteLevelFile(c.level, "Generated " + std::to_string(i + 1) + " of seed " + std::to_string(o.seed), par);
        if (!std::ifstream(file)) {
            std::fprintf(stderr, "error: %s: cannot be written\n", file.c_str());
            return 1;
        }
        std::printf("\n%s  par %d %s, star %zu %s, %llu and %llu routes as short, score %.1f\n", file.c_str(), par,
                    c.solution.plain.keys.c_str(), c.solution.star.keys.size(), c.solution.star.keys.c_str(),
                    static_cast<unsigned long long>(c.solution.plainRoutes), static_cast<unsigned long long>(c.solution.starRoutes), c.score);
        for (const std::string& row : Drawing(c.level)) std::printf("  %s\n", row.c_str());
    }
    return 0;
}

}  // namespace ws::app
