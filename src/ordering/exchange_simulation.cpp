// The exchange ordering simulated exactly on integer keys. This file's
// external interface is just simulate_exchanges; ordering.cpp builds the keys.
//
// reccmp(a, b) holds when row a is less than or equal to row b in every
// column (quoted values compare as bytes, others as numbers), and the
// exchange ordering exchanges, for i from the first position to the last and
// every j after i, the rows at i and j when reccmp(row at j, row at i). On
// the keys that exchange_keys_of (ordering.cpp) builds, reccmp(a, b) is
// value(a, k) <= bound(b, k) in every dimension k, so the exchanges are
// simulated on those keys alone, with the same answers.
//
// The argument, each point above the code it justifies:
// - simulation::carry: the champion, and why its pass is the literal one;
// - simulation (the class): the keys held by position;
// - coarse_keys: one-byte keys that never reverse two real ones;
// - simulation::find: identical rows, skipped; the chunks of the search,
//   whose kernel (search_kernel.cpp) every thread count shares;
// - simulation::run_group: the wavefront of passes on several threads,
//   simulation::far_block_for_group: longer blocks for sparse passes, and
//   simulation::wait_for: what a wait costs;
// - simulation::sort_chain_from: a chain after the first passes, finished as
//   a sort.
#include "exchange_simulation.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "chain_sort.h"
#include "radix_sort.h"
#include "run_progress.h"

namespace relcalc {

namespace {

constexpr std::size_t kLevels = 256;
// Passes that take each block in turn, at most. A group reads each block's
// keys once for all its passes and then from its own cache; the first of
// its passes to reach a block finds it in memory shared with the other
// threads, or in another processor's cache, and scans it slower than the
// others. More passes in a group pay that fewer times, and cost room for
// their champions (record_ words each, 256 KiB for 8,192 passes of three
// columns). Measured on 3 threads (ordering, processor seconds), the 10^6
// self-join: 5.64 s, 15.8 s with groups of 512 passes, 4.79 s, 13.7 s with
// 2,048, 3.86 s, 10.7 s with 8,192; on 15 threads, 10^6 random two-column
// rows 51.2 processor seconds with 512, 40.5 s with 8,192 (bench/README.md).
// Small tables get smaller groups all the same (plan_groups), so that
// every thread has some.
constexpr std::size_t kMaxGroup = 8192;
constexpr std::size_t kMaxBlock = 128;  // positions in a group's first block, at most
constexpr std::size_t kFarBlocks = 4;   // a group's blocks grow to this many first ones
// Where the passes done so far searched more positions than this per
// exchange they made, a group's blocks grow to between kSparseFarBlocks and
// kSparsestFarBlocks first ones instead (far_block_for_group).
constexpr std::uint64_t kSparsePositions = 1024;
constexpr std::size_t kSparseFarBlocks = 16;
constexpr std::size_t kSparsestFarBlocks = 64;
// Passes in a group and positions in a block on one thread. Measured (one
// thread, ordering): the 10^6 self-join 12.2 s with groups of 64 passes and
// blocks of 4,096 positions, 10.1 s with 8,192 and 8,192; 10^5 random
// two-column rows 0.642 s and 0.605 s; blocks of 16,384 positions, whose
// keys no longer fit a processor's first cache on four columns, were slower
// (the package shape 1.38 s against 1.17 s).
constexpr std::size_t kOneThreadGroup = 8192;
constexpr std::size_t kOneThreadBlock = 8192;
constexpr std::size_t kChainChecks = 64;  // passes after which a chain is looked for, at most
constexpr std::size_t kOddRows = 16;      // rows before such a chain, at most

// A wait looks at a progress word up to a budget of times before it sleeps:
// the group ahead is usually only microseconds away, and waking a sleeping
// thread takes longer than that. Each thread sizes its budget by its own
// waits (wait_for), between these bounds.
constexpr unsigned kMinSpins = 16;
constexpr unsigned kMaxSpins = 4096;

// Tells the processor that this thread is spinning, where the machine has
// such a hint.
inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// A thread's progress word, alone on its cache line, with what a waiter
// that sleeps needs: the number of sleepers, so that a publish wakes only
// where someone sleeps, and the lock and condition they sleep on.
struct alignas(64) published_slot {
  std::atomic<std::uint64_t> word{0};
  std::atomic<std::uint32_t> sleepers{0};
  std::mutex lock;
  std::condition_variable woken;
};

// Coarse keys: per dimension, each key and bound replaced by one of kLevels
// levels that keep their order, one byte.
//
// Levels by the keys present. With up to kLevels distinct keys and bounds in
// a dimension, each has a level of its own. Beyond, a key's level is the mean
// of two of its ranks, each scaled to the levels: its rank among the distinct
// keys, and its rank among all keys and bounds counted with their repeats
// (its quantile). The distinct rank alone spreads the levels evenly over the
// values, so where most rows crowd into a few values and the others spread
// widely (90 % of the keys in 1..50, the rest up to 10^6), the crowded values
// share a level or two and nearly every position passes the coarse test; the
// quantile gives each crowded value levels of its own, and the distinct rank
// keeps the widely spread values apart. Both ranks grow with the key, and so
// does their mean. Measured on one thread, 10^5 rows of that shape: 13.6 s of
// processor time with the distinct rank alone, 2.4 s with the quantile alone,
// 1.8 s with the mean (bench/README.md).
//
// Why the search may skip on them. The map never reverses two keys: x <= y
// gives coarse(x) <= coarse(y). So a row whose coarse value exceeds the
// champion's coarse bound in some dimension exceeds it on the real keys too,
// and skipping it is safe; a row that passes on coarse keys is tested again
// on the real ones (displaces, in every kernel), so a position is found
// exactly when the real keys say so. With up to 256 distinct keys per
// dimension the coarse test is exact; beyond, rows of one level pass it and
// fail the real test. Cost: a radix sort of the 2n keys and bounds per
// dimension at the start (sort_by_upper_half; a comparison sort and a binary
// search per key took 30 ms at 10^5 rows of two dimensions, a tenth of the
// run on 15 threads) and one byte per position and dimension. Pinned by
// SimulateExchanges.MatchesTheExchangesOnRandomKeys (key ranges within and
// far beyond 256 levels) and the wide-ranging shape of
// PropertyTest.ExchangeOrderMatchesLiteralExchanges.
void coarse_keys(const exchange_keys& keys, std::vector<std::uint8_t>& value,
                 std::vector<std::uint8_t>& bound) {
  const std::size_t d = keys.dims, n = keys.rows(), total = 2 * n;
  value.resize(d * n);
  bound.resize(d * n);
  // Each key and bound as a word that sorts by it, carrying its slot: 2r for
  // row r's key, 2r + 1 for its bound.
  std::vector<std::uint64_t> words(total), spare(total);
  for (std::size_t k = 0; k < d; ++k) {
    for (std::size_t r = 0; r < n; ++r) {
      words[2 * r] = key_word(keys.value[r * d + k], static_cast<std::uint32_t>(2 * r));
      words[2 * r + 1] = key_word(keys.bound[r * d + k], static_cast<std::uint32_t>(2 * r + 1));
    }
    const std::uint64_t* all = sort_by_upper_half(words.data(), spare.data(), total);
    auto same_key = [all](std::size_t t) { return t > 0 && all[t] >> 32 == all[t - 1] >> 32; };
    std::uint64_t count = 0;
    for (std::size_t t = 0; t < total; ++t) count += same_key(t) ? 0 : 1;
    std::uint64_t rank = 0;
    std::uint8_t level = 0;
    for (std::size_t t = 0; t < total; ++t) {
      if (!same_key(t)) {
        level = static_cast<std::uint8_t>(
            count <= kLevels ? rank : (rank * total + t * count) * kLevels / (2 * count * total));
        ++rank;
      }
      const std::size_t slot = static_cast<std::size_t>(all[t] & UINT32_MAX);
      (slot % 2 == 0 ? value : bound)[slot / 2 * d + k] = level;
    }
  }
}

// A row held aside as the champion of a pass: its record, in the layout of
// a position's (simulation::record_), its coarse keys, d of them, and its
// identity.
struct held_row {
  std::int32_t* record;
  std::uint8_t* coarse;
  std::uint32_t identity;
};

// The exchange ordering over keys held by position, in the layout that the
// search kernels scan: coarse keys dimension by dimension, so that the search
// for the next row that is less-or-equal to the current one tests a chunk of
// positions at once on one-byte keys. Invariant: for the row at position p,
// at_identity_[p] is its identity, at_coarse_[k * stride_ + p] its coarse key
// in dimension k, and at_record_ from p * record_ holds the rest of what a
// pass needs of it (record_); the entries past the last row are
// padding, kSearchPadding of them, so that the last chunk of a pass reads no
// further than the padding.
//
// Keys held by position. Everything a pass reads of a row, its keys and
// identity for the tests and its bounds for when it becomes the champion, is
// copied into arrays indexed by position, so that a search reads memory in
// order and an exchange touches only the position it exchanges at and the
// champion held aside. The rows' own keys (exchange_keys, by row) are read
// only at the start, and freed then. An exchange swaps one position's record
// with the champion's (exchange): about 2d + 2 words and 2d bytes, all on
// lines that the search has just read or that lie next to them. A pass that
// starts at i copies the row there into its champion (hold) and leaves the
// copy at i, which no later pass reads: so the rows at the positions a pass
// searches and its champion are distinct rows, as in the literal ordering.
// Measured on one thread, 10^5 random two-column rows: 1.86 s of processor
// time with the rows' keys read by row at each exchange, 1.61 s held by
// position (bench/README.md).
class simulation {
 public:
  // Holds the rows of `keys` by position, and frees `keys`: from here on
  // everything is read by position, so that the keys by row and the arrays by
  // position are not held at once beyond this constructor.
  explicit simulation(exchange_keys& keys)
      : d_(keys.dims),
        n_(keys.rows()),
        stride_(n_ + kSearchPadding),
        record_(2 * d_ + 1 + (d_ + 1 + 3) / 4) {
    std::vector<std::uint8_t> value, bound;
    coarse_keys(keys, value, bound);
    std::vector<std::uint8_t> shared(n_);
    {
      std::vector<std::uint8_t> seen(n_);
      for (std::uint32_t id : keys.identity) (seen[id] ? shared[id] : seen[id]) = 1;
    }
    at_coarse_.resize(d_ * stride_);
    at_identity_.resize(stride_);
    at_record_.resize(record_ * n_);
    for (std::size_t r = 0; r < n_; ++r) {
      std::int32_t* record = &at_record_[r * record_];
      at_identity_[r] = keys.identity[r];
      for (std::size_t k = 0; k < d_; ++k) {
        at_coarse_[k * stride_ + r] = value[r * d_ + k];
        record[k] = keys.value[r * d_ + k];
        record[d_ + k] = keys.bound[r * d_ + k];
        coarse_bound(record)[k] = bound[r * d_ + k];
      }
      record[2 * d_] = static_cast<std::int32_t>(r);
      coarse_bound(record)[d_] = shared[keys.identity[r]];
    }
    keys = exchange_keys();
    at_ = {d_, n_, stride_, record_, at_coarse_.data(), at_identity_.data(), at_record_.data()};
  }

  // Runs every pass, each search through `kernel`, on `threads` threads
  // (the calling one among them), as run_group explains; `stats`, when
  // given, receives how the order was found.
  std::vector<std::size_t> run(const search_kernel& kernel, unsigned threads,
                               ordering_stats* stats) {
    if (stats != nullptr) *stats = ordering_stats();
    order_.assign(n_, 0);
    if (n_ < 2) {
      if (n_ == 1) order_[0] = 0;
      return std::move(order_);
    }
    kernel_ = &kernel;
    counting_ = stats != nullptr;
    if (ends_in_a_chain()) {
      if (stats != nullptr)
        *stats = {ordering_method::chain_after_passes, first_pass_,
                  exchanges_.load(std::memory_order_relaxed), 1};
      return std::move(order_);
    }
    plan_groups(threads);
    run_on_threads();
    order_[n_ - 1] = row_at(n_ - 1);
    if (stats != nullptr)
      *stats = {ordering_method::simulated, n_ - 1, exchanges_.load(std::memory_order_relaxed),
                threads_};
    return std::move(order_);
  }

 private:
  // Deals the passes left after the first ones into groups and the positions
  // into blocks for up to `threads` threads.
  void plan_groups(unsigned threads) {
    const std::size_t passes = n_ - 1 - first_pass_;
    threads_ = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(passes)));
    // Small tables get smaller groups and blocks, so that every thread has
    // some. On one thread nothing waits, and a block costs a search call per
    // pass: blocks are large there.
    const std::size_t share = std::max<std::size_t>(passes / (std::size_t{8} * threads_), 1);
    share_ = share;
    // A group's champions take room for all its passes: a small table's
    // group holds no more passes than it has.
    group_ = threads_ == 1 ? std::min(kOneThreadGroup, passes) : std::min(share, kMaxGroup);
    block_ = threads_ == 1
                 ? kOneThreadBlock
                 : std::clamp(share / kSearchPadding * kSearchPadding, kSearchPadding, kMaxBlock);
    far_block_ = threads_ == 1 ? kOneThreadBlock : kFarBlocks * block_;
    groups_ = (passes + group_ - 1) / group_;
    threads_ = std::min<unsigned>(threads_, static_cast<unsigned>(groups_));
  }

  // Runs the groups on threads_ threads, the calling one among them.
  void run_on_threads() {
    published_ = std::vector<published_slot>(threads_);
    // The helpers begin once it is known how many could be started, as that
    // deals the groups; where the system refuses a thread, fewer take them.
    std::atomic<unsigned> started{0};
    std::vector<std::thread> helpers;
    try {
      for (unsigned t = 1; t < threads_; ++t)
        helpers.emplace_back([this, t, &started] {
          started.wait(0, std::memory_order_acquire);
          if (t < started.load(std::memory_order_acquire)) run_groups(t);
        });
    } catch (const std::system_error&) {
    }
    threads_ = static_cast<unsigned>(helpers.size()) + 1;
    started.store(threads_, std::memory_order_release);
    started.notify_all();
    run_groups(0);
    for (std::thread& helper : helpers) helper.join();
  }

  // The first passes one by one, checking after passes 1, 2, 4, ... 64
  // whether the rows from the next position on form a chain; if they do,
  // finishes the order as a sort of them and returns true. sort_chain_from
  // explains why.
  bool ends_in_a_chain() {
    std::uint64_t exchanges = 0;
    bool found = false;
    champion_room room = make_room(1);
    held_row& champion = room.rows[0];
    for (std::size_t k = 1; !found && k <= kChainChecks && k + 1 < n_; k *= 2) {
      for (; first_pass_ < k; ++first_pass_) {
        hold(first_pass_, champion);
        carry(champion, first_pass_ + 1, n_, exchanges);
        order_[first_pass_] = row_of(champion.record);
      }
      found = sort_chain_from(k);
    }
    exchanges_.fetch_add(exchanges, std::memory_order_relaxed);
    passes_done_.store(first_pass_, std::memory_order_relaxed);
    // The progress line counts these passes, or every pass where a chain
    // finishes the order.
    const std::uint64_t passes = found ? n_ - 1 : first_pass_;
    current_progress().passes_done.fetch_add(passes, std::memory_order_relaxed);
    current_progress().positions_done.fetch_add(searched_by(passes), std::memory_order_relaxed);
    current_progress().exchanges_done.fetch_add(exchanges, std::memory_order_relaxed);
    return found;
  }

  // Carries `champion` over positions [from, to) of its pass, leaving in it
  // the champion it holds at `to`: each row found less-or-equal to the
  // champion and not identical to it takes the champion's place, and becomes
  // the champion. Adds the exchanges it makes to `exchanges`.
  //
  // The champion. Every test of pass i compares a row with the row standing
  // at i, and an exchange touches only positions i and j. So that row, the
  // champion, can be held aside: when the row at j is less-or-equal to it,
  // the champion is written to j and the row from j becomes the champion; at
  // the end of the pass the champion is written to i. When position j is
  // tested, positions after j have not been touched in this pass and
  // positions before it are not read again in it, so every test sees the
  // rows the literal exchanges would show it, and the exchanges are the
  // literal ones. The pass is then a rotation along the chain of exchange
  // positions i = p0 < p1 < ... < pm: the row from p(k) goes to p(k+1), the
  // row from pm to i, and the champions c0, c1, ..., cm (the rows that stood
  // at p0 ... pm) descend: each is less-or-equal to the one before. It costs
  // one write per exchange and a search (find) for the next position whose
  // row is less-or-equal to the champion; find makes that cheap without
  // changing its answer. The position after an exchange is tested on its own
  // first: runs of positions that each pass (rows that descend, or tie) are
  // common, and one test is cheaper than a search. Pinned by
  // SimulateExchanges.FollowsTheExchangesOnHandMadeKeys and
  // PropertyTest.ExchangeOrderMatchesLiteralExchanges.
  void carry(held_row& champion, std::size_t from, std::size_t to, std::uint64_t& exchanges) {
    for (std::size_t j = find(from, to, champion); j < to; ++exchanges) {
      exchange(j, champion);
      j = j + 1 < to && passes(j + 1, champion) ? j + 1 : find(j + 1, to, champion);
    }
  }

  // True when the row at position a is less-or-equal to the row at position
  // b and not identical to it.
  bool row_le(std::size_t a, std::size_t b) const {
    return displaces(&at_record_[a * record_], at_identity_[a], &at_record_[b * record_ + d_],
                     at_identity_[b], d_);
  }

  // True when the rows at positions a and b are less-or-equal one way or the
  // other.
  bool comparable(std::uint32_t a, std::uint32_t b) const {
    return row_le(a, b) || row_le(b, a) || at_identity_[a] == at_identity_[b];
  }

  // The row at position p.
  std::uint32_t row_at(std::size_t p) const { return row_of(&at_record_[p * record_]); }

  // The row at position p's key in dimension q.
  std::int32_t key_at(std::size_t p, std::size_t q) const { return at_record_[p * record_ + q]; }

  // The row at position p's bound in dimension q.
  std::int32_t bound_at(std::size_t p, std::size_t q) const {
    return at_record_[p * record_ + d_ + q];
  }

  // Where a chain that sort_chain_from can finish may start among the rows at
  // positions k on: the first position c, at most kOddRows after k, from
  // which the neighbours compare and every row is less-or-equal to every row
  // before it (from k): the greatest key from c on within the least bound
  // before c, in every dimension. n_ where there is none.
  std::size_t chain_start(std::size_t k) const {
    std::size_t c = n_ - 1;
    while (c > k && comparable(c - 1, c)) --c;
    const std::size_t last = std::min(k + kOddRows, n_ - 1);
    if (c > last) return n_;
    // greatest[(at - k) * d_ + q]: the greatest key in dimension q from
    // position at on, for the starts the chain may have.
    std::vector<std::int32_t> greatest(d_ * (last - k + 1),
                                       std::numeric_limits<std::int32_t>::min());
    for (std::size_t p = last; p < n_; ++p)
      for (std::size_t q = 0; q < d_; ++q)
        greatest[(last - k) * d_ + q] = std::max(greatest[(last - k) * d_ + q], key_at(p, q));
    for (std::size_t at = last; at-- > k;)
      for (std::size_t q = 0; q < d_; ++q)
        greatest[(at - k) * d_ + q] = std::max(greatest[(at + 1 - k) * d_ + q], key_at(at, q));
    std::vector<std::int32_t> least(d_, std::numeric_limits<std::int32_t>::max());
    auto lower_least = [&](std::size_t p) {
      for (std::size_t q = 0; q < d_; ++q) least[q] = std::min(least[q], bound_at(p, q));
    };
    for (std::size_t p = k; p < c; ++p) lower_least(p);
    auto all_below = [&](std::size_t at) {
      for (std::size_t q = 0; q < d_; ++q)
        if (greatest[(at - k) * d_ + q] > least[q]) return false;
      return true;
    };
    for (; c <= last && !all_below(c); ++c) lower_least(c);
    return c <= last ? c : n_;
  }

  // The dimensions that decide the order of the rows from position c on:
  // those where not all of them hold the least key. False where a deciding
  // dimension has a row whose key is not its bound, as then the rows are no
  // chain that a sort by the keys can tell.
  bool deciding_dimensions(std::size_t c, std::vector<std::size_t>& deciding) const {
    for (std::size_t q = 0; q < d_; ++q) {
      bool all_least = true, keys_are_bounds = true;
      for (std::size_t p = c; p < n_; ++p) {
        all_least &= key_at(p, q) == std::numeric_limits<std::int32_t>::min();
        keys_are_bounds &= key_at(p, q) == bound_at(p, q);
      }
      if (!all_least && !keys_are_bounds) return false;
      if (!all_least) deciding.push_back(q);
    }
    return true;
  }

  // When the rows at positions k on are a few odd rows followed by a chain
  // whose every row is less-or-equal to every odd row, sets order_ from k on
  // as the remaining passes leave it and returns true.
  //
  // A chain after the first passes. Passes i and later read and write only
  // positions from i on, so they are the exchange ordering of the rows that
  // stand there. When those rows form a chain (every two comparable: keys
  // that never decrease once sorted, in every dimension where they hold
  // their bounds; a dimension where all of them hold the least key, as a
  // column's texts do in its numbers' dimension, decides nothing), that
  // ordering is known without its exchanges: a sort by the keys, rows of
  // equal keys in the reverse of their order (sort_chain in ordering.cpp
  // proves it). The same holds with a few odd rows before the chain,
  // provided every chain row is less-or-equal to every odd row: then each of
  // the passes that start among them runs over the odd rows as the exchanges
  // would, and the champion it holds there is exchanged with the chain's
  // first row, which is less-or-equal to it; from there on the pass is the
  // chain's own pass. So the chain's rows come out as their sort, one per
  // pass, while the odd rows move up by one position a pass, the champion
  // among them to their end (at most kOddRows odd rows, followed for the
  // chain's length); once the chain is out, their own passes remain.
  // A table that is a chain but for a few rows (a first pair that is not
  // comparable, rows above every other one, one text among numbers) often
  // leaves such rows after a few passes, which take the small odd rows out
  // to the front; hence ends_in_a_chain. The tests are, from the end, the
  // longest run of neighbours that compare (which is short on most tables:
  // the test then stops), then the odd rows' bounds (chain_start), then the
  // sort. Identical rows may end in another order among themselves than the
  // exchanges would leave them, which changes no byte. Cost: up to 64
  // passes on one thread and 7 linear tests; a sort only where the tests
  // pass. Pinned by the spoilt chains of
  // PropertyTest.ExchangeOrderMatchesLiteralExchanges.
  //
  // The exchanges, for --stats: the chain's own (chain_exchanges), one per
  // pass over the chain while odd rows stand before it, of the champion
  // among them with the chain's first row, and those among the odd rows. An
  // odd row identical to a chain row would skip that exchange in the passes
  // where it meets its copy first, which the sort does not tell: such rows,
  // which a chain of the others almost never leaves among the odd ones, go
  // on to the simulation.
  bool sort_chain_from(std::size_t k) {
    const std::size_t c = chain_start(k);
    std::vector<std::size_t> deciding;
    if (c == n_ || !deciding_dimensions(c, deciding)) return false;
    for (std::size_t p = c; p < n_; ++p)
      for (std::size_t o = k; o < c; ++o)
        if (at_identity_[p] == at_identity_[o]) return false;
    std::vector<std::uint32_t> sorted(n_ - c);
    for (std::size_t p = c; p < n_; ++p) sorted[p - c] = static_cast<std::uint32_t>(p);
    if (!sort_into_chain(sorted, deciding.size(),
                         [&](std::uint32_t p, std::size_t q) { return key_at(p, deciding[q]); }))
      return false;
    std::uint64_t exchanges = 0;
    if (counting_)
      exchanges = chain_exchanges(
          sorted, static_cast<std::uint32_t>(c),
          [&](std::uint32_t a, std::uint32_t b) {
            for (std::size_t q : deciding)
              if (key_at(a, q) != key_at(b, q)) return false;
            return true;
          },
          [&](std::uint32_t a, std::uint32_t b) { return at_identity_[a] == at_identity_[b]; });
    // The odd rows by the positions they stand at now.
    std::vector<std::size_t> odd;
    for (std::size_t p = k; p < c; ++p) odd.push_back(p);
    for (std::size_t t = 0; t < sorted.size(); ++t) order_[k + t] = row_at(sorted[t]);
    // Each pass over the chain first runs over the odd rows, and its
    // champion among them goes to the chain's first position, that is, to
    // the end of the odd rows, which move up by one.
    for (std::size_t pass = 0; pass < sorted.size() && !odd.empty(); ++pass) {
      std::size_t champion = odd[0];
      for (std::size_t j = 1; j < odd.size(); ++j)
        if (row_le(odd[j], champion)) {
          std::swap(odd[j], champion);
          ++exchanges;
        }
      odd.erase(odd.begin());
      odd.push_back(champion);
      ++exchanges;
    }
    // Then the odd rows' own passes.
    for (std::size_t i = 0; i < odd.size(); ++i)
      for (std::size_t j = i + 1; j < odd.size(); ++j)
        if (row_le(odd[j], odd[i])) {
          std::swap(odd[i], odd[j]);
          ++exchanges;
        }
    for (std::size_t t = 0; t < odd.size(); ++t) order_[k + sorted.size() + t] = row_at(odd[t]);
    exchanges_.fetch_add(exchanges, std::memory_order_relaxed);
    return true;
  }

  // The first position in [from, to) whose row is less-or-equal to
  // `champion` and not identical to it, or `to`.
  //
  // Identical rows. Every row is less-or-equal to itself, so identical rows
  // (same bytes, same identity) pass each other and the literal ordering
  // exchanges them. Such an exchange changes no byte at either position, and
  // the champion it would bring has the same keys as the one held, so every
  // later test of the pass gives the same answer: the output bytes are the
  // same with the exchange skipped, and the search skips it (displaces
  // refuses a row of the champion's identity). Identities are equal exactly
  // for equal bytes: ordering.cpp's identities groups rows by a hash and
  // tells rows of one hash apart by their bytes, so a collision costs time,
  // never a wrong answer. For a champion whose identity several rows share
  // (the flag beside its coarse bounds), the chunk test masks those rows out
  // already, so long runs of copies cost no real-key tests; other champions
  // skip the mask and the identity test, as no position searched can hold
  // their identity (the rows searched and the champion are distinct rows:
  // simulation). Pinned by "copies are not exchanged with each other" in
  // SimulateExchanges.FollowsTheExchangesOnHandMadeKeys,
  // and by the copies in ExchangeOrder.AgreesWithTheLiteralModelOnEverySmallTable.
  //
  // Chunks. The search itself is a search kernel's (search_kernel.cpp): it
  // tests a chunk of positions at once on the coarse keys and the positions
  // left standing one by one on the real keys; padding positions may pass
  // the coarse test and are dropped by their position. Every kernel gives the
  // same answers, so which one runs changes no byte. Pinned by
  // SearchKernel.EveryKernelFindsTheFirstMatchInTheRange and by
  // PropertyTest.ExchangeOrderMatchesLiteralExchanges, run through every
  // kernel.
  std::size_t find(std::size_t from, std::size_t to, const held_row& champion) const {
    const std::uint8_t* coarse = coarse_bound(champion.record);
    const search_query query{coarse, &champion.record[d_], champion.identity, coarse[d_] != 0};
    return kernel_->find(at_, query, from, to);
  }

  // True when the row at position p is less-or-equal to `champion` on the
  // real keys and not identical to it: find's answer for a search that
  // starts at p, when it is p.
  bool passes(std::size_t p, const held_row& champion) const {
    return displaces(&at_record_[p * record_], at_identity_[p], &champion.record[d_],
                     champion.identity, d_);
  }

  // Runs the groups that thread `t` is dealt: t, t + threads_, ..., the
  // champions of a group's passes held in this thread's own arrays.
  void run_groups(unsigned t) {
    unsigned spins = kMaxSpins;  // this thread's spin budget, as wait_for sizes it
    champion_room room = make_room(group_);
    for (std::size_t g = t; g < groups_; g += threads_) run_group(g, room.rows.data(), spins);
  }

  // Runs the passes of group g block by block, each block once every earlier
  // group is done with it and with the chunk after it.
  //
  // A wavefront of passes. Pass i reads and writes only positions after i
  // (its own result goes to order_[i]), and reaches position j only after it
  // has carried its champion over every position before j; pass i + 1 starts
  // from what pass i left at i + 1 and needs position j only once pass i is
  // done with it. So pass i + 1 may run at the same time as pass i, behind
  // it. The passes are cut into groups of consecutive ones, and each group
  // cuts the positions from its first pass's on into blocks; within a group
  // the passes take each block in turn, in pass order, and each pass's
  // champion is carried from one block to the next. Group g takes the block
  // [begin, end) only once group g - 1 is done with every position before
  // end + kSearchPadding: before end, as the order of the passes demands;
  // the chunk after it, because a search reads whole chunks and so up to a
  // chunk past its block's end, which must not be written meanwhile. Group
  // g - 1 waited in the same way for g - 2, so every earlier group is done
  // with those positions, and no later group has reached them. Groups are
  // dealt round-robin to the threads (run_groups); each thread publishes in
  // one word the group it runs and the position that group is done with
  // (release), and a waiting group reads the word of the thread before it
  // (acquire), which makes every write of the earlier groups to those
  // positions visible. Every pass thus sees exactly the positions that the
  // passes one after another would show it, and every thread count gives
  // the same order.
  // Cost and limit: one atomic store per group and block, a search call per
  // pass and block, and a wait (wait_for) while the group ahead is not far
  // enough on. A pass does most of its exchanges just after its start,
  // where the champion is still large, and that part of each pass waits for
  // the pass before: a group's first block is kept small (128 positions) so
  // that this window stays short. Further on the blocks double, up to four
  // times the first (sixteen to sixty-four where the passes are sparse:
  // far_block_for_group): fewer search calls and publishes, where the group
  // ahead is seldom waited for. Larger ones let each group lag the one
  // before by more, which the threads' pipeline pays: at 10^5 random
  // two-column rows on 15 threads, 0.33 s with all blocks of 128 positions,
  // 0.27 s growing to 512, 0.49 s to 2,048 and 1.20 s to 8,192. Waiting for
  // one block instead (with a search that reads only its own block's
  // chunks) measured slower (bench/README.md). Pinned by
  // PropertyTest.ParallelExchangesMatchLiteralExchanges and its
  // ThreadSanitizer run.
  void run_group(std::size_t g, held_row* champion, unsigned& spins) {
    const std::size_t first = first_pass_ + g * group_, last = std::min(first + group_, n_ - 1);
    std::uint64_t exchanges = 0, told = 0;  // told: those the progress has been told of
    const std::size_t far_block = far_block_for_group();
    run_progress& progress = current_progress();
    for (std::size_t begin = first + 1, size = block_; begin < n_;
         begin += size, size = std::min(2 * size, far_block)) {
      const std::size_t end = std::min(begin + size, n_);
      if (g > 0) wait_for(g - 1, std::min(end + kSearchPadding, n_), spins);
      std::uint64_t positions = 0;
      for (std::size_t i = first; i < last && i + 1 < end; ++i) {
        const std::size_t from = std::max(begin, i + 1);
        held_row& c = champion[i - first];
        if (from == i + 1) hold(i, c);
        carry(c, from, end, exchanges);
        positions += end - from;
        if (end == n_) order_[i] = row_of(c.record);
      }
      publish(g, end);
      progress.positions_done.fetch_add(positions, std::memory_order_relaxed);
      progress.exchanges_done.fetch_add(exchanges - told, std::memory_order_relaxed);
      told = exchanges;
    }
    progress.passes_done.fetch_add(last - first, std::memory_order_relaxed);
    exchanges_.fetch_add(exchanges, std::memory_order_relaxed);
    passes_done_.fetch_add(last - first, std::memory_order_relaxed);
  }

  // The positions that the first `passes` passes search: pass i searches
  // those after i.
  std::uint64_t searched_by(std::uint64_t passes) const {
    return passes * (n_ - 1) - passes * (passes - 1) / 2;
  }

  // The largest block of the group about to start, from the exchanges that
  // the passes done so far made: far_block_, or where they made one per
  // more than kSparsePositions positions, about half the positions searched
  // per exchange, between kSparseFarBlocks and kSparsestFarBlocks first
  // blocks.
  //
  // Sparse passes. The blocks stay short on several threads so that a group
  // does not keep the one after it waiting where the exchanges are, near
  // its start; but each block costs a search call per pass and a publish,
  // and a pass that makes few exchanges is nearly all search. Positions
  // searched per exchange (half the rows over the exchanges per pass):
  // random two-column rows 128 at 10^4 rows, 407 at 10^5, 1,280 at 10^6;
  // the self-join 2,400 at 10^5, 11,300 at 10^6; the package shape 15,700;
  // the three-way join 5,700 at 10^5, 33,000 at 10^6. With groups of 8,192
  // passes (ordering on 3 threads), the 10^6 self-join took 3.89 s with
  // blocks of 4,096 positions and 3.86 s with 8,192, against 4.24 s at
  // 2,048; the three-way join 3.95 s with 8,192 against 4.24 s; but random
  // rows at 10^6 on 15 threads 4.6 s at 2,048 and 5.3 s at 4,096, and the
  // package shape 0.27 s at 2,048 and 0.34 s at 8,192, where fewer rows
  // give each group less to do behind the one ahead. Half the positions per
  // exchange gives each of them its better size, within an eighth of the
  // passes per thread (share_): 317,770 rows of the package shape on 15
  // threads, quiet, took 0.376 s with the groups and blocks of before (512
  // passes, 2,048 positions), 0.401 s with groups of 2,648 passes and
  // blocks of 4,096, and 0.350 s (0.385 s before, in that run) with blocks
  // within an eighth of the passes per thread (2,648 passes: 2,048
  // positions). With the bound at 64 exchanges a pass instead, random rows
  // at 10^4 (39 a pass, on 4 threads) took 7 % more processor time, hence
  // positions per exchange.
  // Any block sizes give the same order (run_group), so the choice may
  // differ from one group to the next, as it does with the threads' timing.
  std::size_t far_block_for_group() const {
    const std::uint64_t passes = passes_done_.load(std::memory_order_relaxed);
    if (threads_ == 1 || passes == 0) return far_block_;
    const std::uint64_t searched = searched_by(passes);
    const std::uint64_t exchanges = exchanges_.load(std::memory_order_relaxed);
    if (exchanges >= searched / kSparsePositions) return far_block_;
    const std::uint64_t per_exchange = searched / std::max<std::uint64_t>(exchanges, 1);
    const std::uint64_t most = std::clamp<std::uint64_t>(std::bit_floor(share_ / block_),
                                                         kSparseFarBlocks, kSparsestFarBlocks);
    const std::uint64_t blocks = std::clamp<std::uint64_t>(
        std::bit_floor(per_exchange / (2 * block_)), kSparseFarBlocks, most);
    return static_cast<std::size_t>(blocks) * block_;
  }

  // The word a group publishes: its number above the position it is done
  // with (below 2^31), so that a thread's words only grow.
  static std::uint64_t progress_word(std::size_t g, std::size_t position) {
    return std::uint64_t{g} << 32 | position;
  }

  // Records that group g is done with the positions before `position`, and
  // wakes the thread waiting for it if that one sleeps.
  void publish(std::size_t g, std::size_t position) {
    published_slot& slot = published_[g % threads_];
    slot.word.store(progress_word(g, position), std::memory_order_seq_cst);
    // The store and the look at the count are in order by their memory
    // orders already; the fence keeps them so where a machine is emulated
    // with weaker barriers (qemu-user runs the aarch64 store-release and
    // load-acquire on x86-64 without one between them, and a waiter then
    // slept through the last publish, in 5 of 200 runs).
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (slot.sleepers.load(std::memory_order_seq_cst) != 0) {
      const std::lock_guard<std::mutex> hold(slot.lock);
      slot.woken.notify_all();
    }
  }

  // Waits until group g is done with the positions before `position`: first
  // spinning, up to `spins` looks at the word, then asleep.
  //
  // What a wait costs. A spin costs the processor it runs on, a sleep the
  // system calls that put the thread to sleep and wake it, and nothing else;
  // a publish costs a store, and a system call only where a waiter sleeps.
  // The sleeper counts itself under the slot's lock before it looks at the
  // word a last time, and the publisher stores the word before it looks at
  // the count (both in the single total order of sequentially consistent
  // operations): either the publisher sees the sleeper and wakes it under
  // the lock, which the sleeper holds until it sleeps, or the sleeper sees
  // the word. The budget adapts to what the waits find: a wait that ends
  // while spinning raises it to twice its spins where that is more, one that
  // has to sleep halves it, as its spinning was lost. So where the thread ahead
  // keeps its processor the group ahead arrives within the spins, and where
  // the threads outnumber the idle processors (the thread ahead waits for
  // one) the spins shrink to kMinSpins and the waits sleep.
  void wait_for(std::size_t g, std::size_t position, unsigned& spins) {
    published_slot& slot = published_[g % threads_];
    const std::uint64_t want = progress_word(g, position);
    for (unsigned spun = 0; spun <= spins; ++spun) {
      if (slot.word.load(std::memory_order_acquire) >= want) {
        spins = std::clamp(2 * spun, spins, kMaxSpins);
        return;
      }
      spin_pause();
    }
    spins = std::max(kMinSpins, spins / 2);
    std::unique_lock<std::mutex> hold(slot.lock);
    slot.sleepers.fetch_add(1, std::memory_order_seq_cst);
    while (slot.word.load(std::memory_order_seq_cst) < want) slot.woken.wait(hold);
    slot.sleepers.fetch_sub(1, std::memory_order_relaxed);
  }

  // Champions held aside: rows[i] points into records and coarse, which the
  // room owns, so that a moved room keeps them valid.
  struct champion_room {
    std::vector<std::int32_t> records;
    std::vector<std::uint8_t> coarse;
    std::vector<held_row> rows;
  };

  // Room for `count` champions, each in the layout of a position's.
  champion_room make_room(std::size_t count) const {
    champion_room room{std::vector<std::int32_t>(count * record_),
                       std::vector<std::uint8_t>(count * d_), std::vector<held_row>(count)};
    for (std::size_t i = 0; i < count; ++i)
      room.rows[i] = {&room.records[i * record_], &room.coarse[i * d_], 0};
    return room;
  }

  // Copies the row at position p into `held`, as the champion of the pass
  // that starts there.
  void hold(std::size_t p, held_row& held) const {
    std::copy_n(&at_record_[p * record_], record_, held.record);
    for (std::size_t k = 0; k < d_; ++k) held.coarse[k] = at_coarse_[k * stride_ + p];
    held.identity = at_identity_[p];
  }

  // Exchanges the row at position p with the champion `held`: the champion
  // takes the position and the row from there becomes the champion.
  void exchange(std::size_t p, held_row& held) {
    std::swap_ranges(held.record, held.record + record_, &at_record_[p * record_]);
    for (std::size_t k = 0; k < d_; ++k) std::swap(held.coarse[k], at_coarse_[k * stride_ + p]);
    std::swap(held.identity, at_identity_[p]);
  }

  // The coarse bounds of a record, d_ bytes, and after them its flag: 1 when
  // several rows share its identity.
  std::uint8_t* coarse_bound(std::int32_t* record) const {
    return reinterpret_cast<std::uint8_t*>(record + 2 * d_ + 1);
  }
  const std::uint8_t* coarse_bound(const std::int32_t* record) const {
    return reinterpret_cast<const std::uint8_t*>(record + 2 * d_ + 1);
  }

  // The row whose record this is.
  std::uint32_t row_of(const std::int32_t* record) const {
    return static_cast<std::uint32_t>(record[2 * d_]);
  }

  const std::size_t d_;
  const std::size_t n_;
  const std::size_t stride_;
  // A position's record, record_ words: its d_ keys, its d_ bounds, its
  // row, then as bytes its d_ coarse bounds and the flag of a shared
  // identity (coarse_bound).
  const std::size_t record_;
  std::vector<std::uint8_t> at_coarse_;     // by dimension, then position; padded
  std::vector<std::uint32_t> at_identity_;  // by position; padded
  std::vector<std::int32_t> at_record_;     // by position, record_ words each
  search_positions at_;                     // the arrays above, as the kernel reads them
  const search_kernel* kernel_ = nullptr;
  std::size_t first_pass_ = 0;  // the passes before it are done
  std::size_t share_ = 0;       // an eighth of the passes per thread
  std::size_t group_ = 0;       // passes in a group
  std::size_t groups_ = 0;      // groups of group_ passes
  std::size_t block_ = 0;       // positions in a group's first block: whole chunks
  std::size_t far_block_ = 0;   // positions in a block far from a group's start
  unsigned threads_ = 1;
  bool counting_ = false;  // the exchanges are asked for, also those a chain sort does not make
  std::vector<published_slot> published_;      // one per thread
  std::vector<std::size_t> order_;             // the row that ends at each position
  std::atomic<std::uint64_t> exchanges_{0};    // the exchanges made, added once per group
  std::atomic<std::uint64_t> passes_done_{0};  // the passes of the groups done
};

// True when the keys have one value and one bound per row and dimension,
// each value at most its bound, and identities below the number of rows.
[[maybe_unused]] bool hold_their_invariant(const exchange_keys& keys) {
  const std::size_t n = keys.rows();
  if (keys.value.size() != n * keys.dims || keys.bound.size() != n * keys.dims) return false;
  for (std::size_t i = 0; i < keys.value.size(); ++i)
    if (keys.value[i] > keys.bound[i]) return false;
  for (std::uint32_t id : keys.identity)
    if (id >= n) return false;
  return true;
}

}  // namespace

std::vector<std::size_t> simulate_exchanges(exchange_keys keys, const search_kernel& kernel,
                                            unsigned threads, ordering_stats* stats) {
  assert(threads >= 1);
  assert(hold_their_invariant(keys));
  return simulation(keys).run(kernel, threads, stats);
}

}  // namespace relcalc
