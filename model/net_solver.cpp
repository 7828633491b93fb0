#include "model/net_solver.h"

#include <bit>
#include <cstring>

namespace {

using Candidates = std::uint16_t;  // bit m: mask m is still possible

struct Dir {
  std::uint8_t bit, back;
  int dr, dc;
};
constexpr Dir kDirs[4] = {{kLeft, kRight, 0, -1}, {kUp, kDown, 1, 0}, {kRight, kLeft, 0, 1}, {kDown, kUp, -1, 0}};

struct State {
  Candidates cand[kBoardRows][kBoardColumns];
};

class Solver {
 public:
  Solver(const NetPuzzle& p, long budget) : p_(p), budget_(budget) {}

  bool run(NetSolution& out) {
    State s{};
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c) {
        std::uint8_t m = p_.cells[r][c].shape;
        Candidates set = 0;
        if (m == 0) {
          set = 1;  // an empty cell is mask 0
        } else {
          for (int k = 0; k < 4; ++k, m = rotateClockwise(m)) set |= Candidates(1u << m);
        }
        s.cand[r][c] = set;
      }
    int queue[kBoardCells];
    int n = 0;
    for (int i = 0; i < kBoardCells; ++i) queue[n++] = i;
    if (!propagate(s, queue, n)) return false;
    const bool found = search(s, out);
    out.searched = nodes_;
    return found;
  }

 private:
  // The neighbour across a side, or false when the side is the board's edge on a board that
  // does not wrap.
  bool neighbour(int r, int c, const Dir& d, int& nr, int& nc) const {
    nr = r + d.dr;
    nc = c + d.dc;
    if (nr >= 0 && nr < kBoardRows && nc >= 0 && nc < kBoardColumns) return true;
    if (!p_.wraps) return false;
    nr = (nr + kBoardRows) % kBoardRows;
    nc = (nc + kBoardColumns) % kBoardColumns;
    return true;
  }

  static bool anyWith(Candidates set, std::uint8_t bit, bool open) {
    for (int m = 0; m < 16; ++m)
      if ((set >> m & 1) && ((m & bit) != 0) == open) return true;
    return false;
  }
  static Candidates keepWith(Candidates set, std::uint8_t bit, bool canOpen, bool canClose) {
    Candidates out = 0;
    for (int m = 0; m < 16; ++m) {
      if (!(set >> m & 1)) continue;
      const bool open = (m & bit) != 0;
      if ((open && canOpen) || (!open && canClose)) out |= Candidates(1u << m);
    }
    return out;
  }

  // Narrows the candidates until every link agrees on both sides; false on a contradiction. The
  // queue is a ring one longer than the cells: each cell waits in it at most once.
  static constexpr int kRing = kBoardCells + 1;
  bool propagate(State& s, const int* start, int n) {
    bool queued[kBoardCells] = {};
    int queue[kRing];
    for (int i = 0; i < n; ++i) {
      queue[i] = start[i];
      queued[start[i]] = true;
    }
    int head = 0, tail = n;
    while (head != tail) {
      const int at = queue[head];
      head = (head + 1) % kRing;
      queued[at] = false;
      const int r = at / kBoardColumns, c = at % kBoardColumns;
      Candidates& own = s.cand[r][c];
      const Candidates ownAtStart = own;
      for (const Dir& d : kDirs) {
        int nr = 0, nc = 0;
        if (!neighbour(r, c, d, nr, nc)) {
          own = keepWith(own, d.bit, false, true);
          if (!own) return false;
          continue;
        }
        Candidates& other = s.cand[nr][nc];
        const Candidates before = other;
        other = keepWith(other, d.back, anyWith(own, d.bit, true), anyWith(own, d.bit, false));
        if (!other) return false;
        own = keepWith(own, d.bit, anyWith(other, d.back, true), anyWith(other, d.back, false));
        if (!own) return false;
        const int next = nr * kBoardColumns + nc;
        if (other != before && !queued[next]) {
          queued[next] = true;
          queue[tail] = next;
          tail = (tail + 1) % kRing;
        }
      }
      // Narrowed on a later side: the earlier sides' neighbours must hear of it.
      if (own != ownAtStart) {
        queued[at] = true;
        queue[tail] = at;
        tail = (tail + 1) % kRing;
      }
    }
    return true;
  }

  bool connected(const State& s) const {
    int sr = -1, sc = -1;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c)
        if (p_.cells[r][c].source) sr = r, sc = c;
    if (sr < 0) return false;
    bool seen[kBoardRows][kBoardColumns] = {};
    int queue[kBoardCells];
    int head = 0, tail = 0;
    queue[tail++] = sr * kBoardColumns + sc;
    seen[sr][sc] = true;
    while (head < tail) {
      const int r = queue[head] / kBoardColumns, c = queue[head] % kBoardColumns;
      ++head;
      const int m = std::countr_zero(s.cand[r][c]);
      for (const Dir& d : kDirs) {
        int nr = 0, nc = 0;
        if (!(m & d.bit) || !neighbour(r, c, d, nr, nc) || seen[nr][nc]) continue;
        seen[nr][nc] = true;
        queue[tail++] = nr * kBoardColumns + nc;
      }
    }
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c)
        if (p_.cells[r][c].end && !seen[r][c]) return false;
    return true;
  }

  // Every piece of a solution joins the source's network, and a tree is always among the solutions
  // (the generator lays one): so a network of settled links that closes a loop, or that is shut
  // off from every other cell without the source in it, cannot be part of the answer we look for.
  bool viable(const State& s) const {
    int parent[kBoardCells];
    for (int i = 0; i < kBoardCells; ++i) parent[i] = i;
    auto find = [&](int i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    int pieces = 0;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c) {
        if (p_.cells[r][c].shape == 0) continue;
        ++pieces;
        for (int k = 1; k <= 2; ++k) {  // up and right: each link once
          const Dir& d = kDirs[k];
          int nr = 0, nc = 0;
          if (!neighbour(r, c, d, nr, nc) || anyWith(s.cand[r][c], d.bit, false)) continue;
          const int a = find(r * kBoardColumns + c), b = find(nr * kBoardColumns + nc);
          if (a == b) return false;  // a loop
          parent[a] = b;
        }
      }
    // A network with no link left that may open, that is not all the pieces, must hold the source.
    int size[kBoardCells] = {};
    bool open[kBoardCells] = {};
    bool source[kBoardCells] = {};
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c) {
        if (p_.cells[r][c].shape == 0) continue;
        const int root = find(r * kBoardColumns + c);
        ++size[root];
        if (p_.cells[r][c].source) source[root] = true;
        for (const Dir& d : kDirs) {
          int nr = 0, nc = 0;
          if (!neighbour(r, c, d, nr, nc) || !anyWith(s.cand[r][c], d.bit, true)) continue;
          if (anyWith(s.cand[r][c], d.bit, false)) open[root] = true;  // undecided: may still open
        }
      }
    for (int i = 0; i < kBoardCells; ++i)
      if (size[i] > 0 && size[i] < pieces && !open[i] && !source[i]) return false;
    return true;
  }

  bool search(State& s, NetSolution& out) {
    if (++nodes_ > budget_) return false;
    if (!viable(s)) return false;
    int best = -1, bestCount = 17;
    for (int i = 0; i < kBoardCells; ++i) {
      const int count = std::popcount(s.cand[i / kBoardColumns][i % kBoardColumns]);
      if (count > 1 && count < bestCount) best = i, bestCount = count;
    }
    if (best < 0) {
      if (!connected(s)) return false;
      for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardColumns; ++c) out.mask[r][c] = std::uint8_t(std::countr_zero(s.cand[r][c]));
      return true;
    }
    const int r = best / kBoardColumns, c = best % kBoardColumns;
    const Candidates options = s.cand[r][c];
    for (int m = 0; m < 16; ++m) {
      if (!(options >> m & 1)) continue;
      State next = s;
      next.cand[r][c] = Candidates(1u << m);
      int queue[kBoardCells];
      queue[0] = best;
      if (propagate(next, queue, 1) && search(next, out)) return true;
      if (nodes_ > budget_) return false;
    }
    return false;
  }

  const NetPuzzle& p_;
  long budget_;
  long nodes_ = 0;
};

}  // namespace

bool solveNet(const NetPuzzle& puzzle, NetSolution& solution, long nodeBudget) {
  Solver solver(puzzle, nodeBudget);
  return solver.run(solution);
}
