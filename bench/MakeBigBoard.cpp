// Writes the benchmarks' big board as a level file, to play or look at it:
//   build/bench/bench/bench_make_big_board > /tmp/big.tmj
#include <iostream>

#include "BigBoard.h"
#include "content/LevelWriter.h"

int main() {
    std::cout << ws::content::WriteLevelFile(ws::bench::BigBoard(), "Big board", -1);
    return 0;
}
