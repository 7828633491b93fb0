// flumo-tool pack, board, board show and solve.
#include <cstdio>
#include <cstring>

#include "model/board.h"
#include "packs/pack_record.h"
#include "tools/flumo_tool/board_text.h"
#include "tools/flumo_tool/commands.h"
#include "tools/flumo_tool/tool_args.h"

namespace tool {
namespace {

// Each command parses its words, loads its input and writes a binary file or prints text. The pack
// record that runPack writes is the input of runBoard, whose saved board is in turn read by
// runBoardShow and runSolve through readBoard. Records travel as the raw bytes of their structs,
// so a change of layout affects both the writer and the reader.
void noPositional(const Args& args) {
  if (!args.positional.empty()) throw ToolError("unexpected argument \"" + args.positional.front() + "\"");
}

Board readBoard(const Words& words) {
  Args args = Args::parse(words, {});
  if (args.positional.size() != 1) throw ToolError("expected one saved-board file");
  engine::Bytes bytes = readInputOfSize(args.positional[0], kSavedBoardSize, "a saved board");
  Board board;
  board.loadSaved(bytes.data(), bytes.size());
  return board;
}

}  // namespace

int runPack(const Words& words) {
  Args args = Args::parse(words, {"pack", "seed", "out"});
  noPositional(args);
  // The upper limit is the largest 32-bit int, so the cast keeps the value.
  int p = static_cast<int>(parseNumber(args.need("pack"), 0, 0x7FFFFFFF, "--pack"));
  auto seed = static_cast<unsigned>(parseNumber(args.need("seed"), 0, 0xFFFFFFFFll, "--seed"));
  const std::string& out = args.need("out");
  auto pack = generatePackWithSeed(p, seed);
  writeOutput(out, pack.get(), sizeof *pack);
  return 0;
}

int runBoard(const Words& words) {
  Args args = Args::parse(words, {"pack-file", "system", "level", "out"});
  noPositional(args);
  int system = static_cast<int>(parseNumber(args.need("system"), 0, 6, "--system"));
  int level = static_cast<int>(parseNumber(args.need("level"), 0, 6, "--level"));
  const std::string& out = args.need("out");
  engine::Bytes bytes = readInputOfSize(args.need("pack-file"), kPackRecordSize, "a pack record");
  PackRecord pack;
  // The copy reads sizeof pack bytes, so kPackRecordSize must match the struct's size.
  std::memcpy(&pack, bytes.data(), sizeof pack);
  // The board as the game leaves it after generating on its first opening of the level.
  Board board;
  // The defaults go in before Generate; set afterwards, they would overwrite the generated board.
  board.data = defaultSavedBoard();
  board.Generate(levelEntry(pack, system, level));
  writeOutput(out, &board.data, sizeof board.data);
  return 0;
}

int runBoardShow(const Words& words) {
  Board board = readBoard(words);
  // drawBoard only reads the powered and solved flags and traces nothing itself, so the trace has
  // to come first.
  board.TraceOn();
  std::fputs(drawBoard(board).c_str(), stdout);
  return 0;
}

// No trace is needed here, because solutionGrid uses only each cell's role, current mask and
// solution.
int runSolve(const Words& words) {
  Board board = readBoard(words);
  std::fputs(solutionGrid(board).c_str(), stdout);
  return 0;
}

}  // namespace tool
