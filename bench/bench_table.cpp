// Generates large inputs and prints one table: relcalc's median time and peak
// memory per workload, the literal model's time where it finishes within the
// cap, and the ratio of the two. Usage: bench_table RELCALC RUN_MODEL WORKDIR
// [CAP_SECONDS [WORKLOAD]]; with WORKLOAD, only the workloads whose name holds
// it (or, for a WORKLOAD ending in '$', whose name is the rest of it). And
// bench_table --input WORKLOAD ROWS PATH writes the input of the first
// workload that WORKLOAD selects, of ROWS rows, to PATH, for other
// benchmarks (bench/census.sh), and runs nothing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

using measurement = child_measurement;

// A child run of relcalc or another command, its standard error dropped (the
// findings of --check and --warn are written, not shown); --check ends with
// status 1 when it found something, which counts as done.
measurement measure(const std::vector<std::string>& argv, double cap, const char* stdout_path) {
  const int ok = argv.size() > 1 && argv[1] == "--check" ? 1 : 0;
  return run_child(argv, stdout_path, "/dev/null", cap, ok);
}

measurement median_of(int runs, const std::vector<std::string>& argv, const char* out = nullptr) {
  std::vector<measurement> all;
  all.reserve(static_cast<std::size_t>(runs));
  for (int r = 0; r < runs; ++r) all.push_back(measure(argv, 0, out));
  std::sort(all.begin(), all.end(),
            [](const measurement& a, const measurement& b) { return a.seconds < b.seconds; });
  return all[all.size() / 2];
}

// Processes that keep processors busy, as other work on a shared machine
// does: each spins until it is killed.
class spinners {
 public:
  explicit spinners(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  spinners(const spinners&) = delete;
  spinners& operator=(const spinners&) = delete;
  ~spinners() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }

 private:
  std::vector<pid_t> pids_;
};

// The first field of /proc/loadavg (the load of the last minute) and its
// fourth (runnable tasks / tasks), or "?" where it cannot be read.
std::string load_now() {
  std::ifstream f("/proc/loadavg");
  std::string one, five, fifteen, tasks;
  if (!(f >> one >> five >> fifteen >> tasks)) return "?";
  return one + ", runnable " + tasks;
}

std::mt19937 rng(2024);
int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Input generators: each writes one input file with `n` as its size.
using generator = std::function<void(std::ofstream&, long)>;

void echo_heavy(std::ofstream& f, long n) {
  f << "few(X)<-tiny(X)\n\ntiny(a)\n1\n2\n\nbig(id, name, city, age)\n";
  for (long r = 0; r < n; ++r)
    f << r << ",'name" << below(100000) << "','city" << below(1000) << "'," << below(100) << "\n";
}

void self_join(std::ofstream& f, long n) {
  f << "gp(X,Y,Z)<-par(X,Z),par(Z,Y)\n\npar(X,Y)\n";
  for (long r = 0; r < n; ++r)
    f << "'n" << below(static_cast<int>(n)) << "','n" << below(static_cast<int>(n)) << "'\n";
}

void three_way(std::ofstream& f, long n) {
  f << "r(X,Y,Z,W)<-e(X,Y),f(Y,Z),g(Z,W),W>50\n";
  for (const char* name : {"e", "f", "g"}) {
    f << "\n" << name << "(A,B)\n";
    for (long r = 0; r < n; ++r)
      f << below(static_cast<int>(n)) << "," << below(static_cast<int>(n)) << "\n";
  }
}

void filter(std::ofstream& f, long n) {
  f << "old(N)<-person(N,A),A>40\n\nperson(name, age)\n";
  for (long r = 0; r < n; ++r) f << "'p" << r << "'," << below(100) << "\n";
}

// A finding on every row: each is one value short of its header.
void short_rows(std::ofstream& f, long n) {
  f << "p(X,Y)<-q(X,Y)\n\nq(A,B)\n";
  for (long r = 0; r < n; ++r) f << r << "\n";
}

// Every combination of three rows of one ascending table of n numbers, the
// first column changing fastest: n^3 rows that already stand in the order
// the ordering leaves them.
void product(std::ofstream& f, long n) {
  f << "c(A,B,C)<-t(A),t(B),t(C)\n\nt(X)\n";
  for (long r = 1; r <= n; ++r) f << r << "\n";
}

// One-column rows to order, in a given shape.
generator one_column(int shape) {
  return [shape](std::ofstream& f, long n) {
    f << "o(X)<-t(X)\n\nt(X)\n";
    for (long r = 0; r < n; ++r) {
      long v = shape == 0 ? below(1 << 30) : shape == 1 ? r : shape == 2 ? n - r : below(10);
      if (shape == 4)
        f << (below(2) ? "0" : "") << below(1000) << "\n";
      else
        f << v << "\n";
    }
  };
}

// Two-column rows (a number and a quoted text) to order, in a given shape.
generator two_columns(int shape) {
  return [shape](std::ofstream& f, long n) {
    f << "o(X,Y)<-t(X,Y)\n\nt(X,Y)\n";
    for (long r = 0; r < n; ++r) {
      long a = shape == 0 ? below(1 << 30) : shape == 1 ? r : shape == 2 ? n - r : below(10);
      long b = shape == 0 ? below(1 << 30) : shape == 1 ? r : shape == 2 ? n - r : below(10);
      if (shape == 4) {
        a = below(100);
        b = below(100);
      }
      char text[32];
      std::snprintf(text, sizeof text, "'%09ld'", b);
      f << (shape == 4 && below(2) ? "0" : "") << a << "," << text << "\n";
    }
  };
}

// The shapes that cost the exact ordering most, each one two-column table
// unless said otherwise:
//  0: every row reads as the same numbers but differs as text ("7a,7q"),
//     after a first pair that is not comparable ("1,2", "2,1");
//  1: a descending chain (n-i, n-i) whose first two rows are not comparable;
//  2: the same in four columns;
//  3: 90% of the numbers in 1..50, 10% spread over 1..10^6;
//  4: numbers 0..99 written with 0 to 3 leading zeros;
//  5: a number with an optional leading zero beside a zero-padded text;
//  6: one column of descending numbers with one quoted value among them;
//  7: the same in eight columns.
generator worst_shape(int shape) {
  return [shape](std::ofstream& f, long n) {
    const int width = shape == 2 ? 4 : shape == 6 ? 1 : shape == 7 ? 8 : 2;
    const char* names = "ABCDEFGH";
    std::string columns;
    for (int c = 0; c < width; ++c) columns += std::string(c > 0 ? "," : "") + names[c];
    f << "o(" << columns << ")<-t(" << columns << ")\n\nt(" << columns << ")\n";
    for (long r = 0; r < n; ++r) {
      for (int c = 0; c < width; ++c) {
        if (c > 0) f << ",";
        const long down = n - r;
        switch (shape) {
          case 0:
            if (r < 2)
              f << (r == c ? 1 : 2);
            else
              f << "7" << static_cast<char>('a' + below(26)) << static_cast<char>('a' + below(26))
                << below(1000);
            break;
          case 1:
          case 2:
            f << (r < 2 ? n - (r == c % 2 ? 0 : 1) : down);
            break;
          case 3:
            f << (below(10) == 0 ? 1 + below(1000000) : 1 + below(50));
            break;
          case 4:
            f << std::string(static_cast<std::size_t>(below(4)), '0') << below(100);
            break;
          case 5:
            if (c == 0) {
              f << (below(2) ? "0" : "") << below(100);
            } else {
              char text[32];
              std::snprintf(text, sizeof text, "'%09d'", below(100));
              f << text;
            }
            break;
          default:
            if (r == n / 2 && c == 0)
              f << "'stray'";
            else
              f << down;
        }
      }
      f << "\n";
    }
  };
}

// The real-data ordering shape: a package list's dependencies, four columns
// of quoted package names, quoted version texts and numbers.
void package_dependencies(std::ofstream& f, long n) {
  f << "dep(P,D,V,S)<-depends(P,D,V,S)\n\ndepends(package, dependency, version, size)\n";
  std::geometric_distribution<int> popular(0.001);
  for (long r = 0; r < n; ++r) {
    const int package = static_cast<int>(r / 6);
    f << "'pkg" << package << "','lib" << popular(rng) % 60000 << "','";
    if (below(3) > 0) f << ">= " << below(10) << "." << below(30) << "." << below(100);
    f << "'," << below(5000000) << "\n";
  }
}

// The exchanges that the orderings of a --stats-json file made, added up,
// or "?" where the file holds none.
std::string exchanges_in(const std::string& path) {
  std::ifstream f(path);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::string key = "\"exchanges\":";
  unsigned long long total = 0;
  bool any = false;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    total += std::strtoull(text.c_str() + at + key.size(), nullptr, 10);
    any = true;
  }
  return any ? std::to_string(total) : "?";
}

struct workload;
void busy_rows(const workload& w, const std::string& relcalc, const std::string& in,
               const std::string& out, long n, long input_bytes);

struct workload {
  const char* name;
  generator make;
  long size;        // relcalc's size
  long model_size;  // the size at which the model is compared (0: none)
  // At relcalc's size, also run with RELCALC_KERNEL set to each of these, the
  // first being the one the others are compared with.
  std::vector<const char*> kernels = {};
  // At relcalc's size, also run `relcalc --check INPUT` and
  // `relcalc --warn INPUT OUTPUT`, the latter compared with a plain run.
  bool diagnose = false;
  // At relcalc's size, also run with --parallel=1, compared with the default.
  bool one_thread = false;
  // At relcalc's size, also run the default, every usable processor and
  // --parallel=1 while spinning processes keep a third of the processors
  // busy (busy_rows).
  bool busy = false;
  // Run only when a WORKLOAD argument selects it, never in the whole table:
  // rows of minutes.
  bool on_request = false;
};

// True when the workload `name` is selected by `only`: it holds it, or, for
// an `only` that ends in '$', it is the rest of it.
bool selected(const std::string& name, const std::string& only) {
  if (!only.empty() && only.back() == '$') return name == only.substr(0, only.size() - 1);
  return name.find(only) != std::string::npos;
}

std::string human(long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

std::string seconds(double s) {
  if (s < 0) return "> cap";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

// Processor seconds of a run, user and system.
std::string cpu(const measurement& m) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f s user + %.2f s sys", m.user, m.system);
  return text;
}

// The busy rows of `w` at size n: the default, every usable processor and
// one thread, while spinning processes keep a third of the processors busy;
// each row gives its processor time, and the first two their speed against
// the one thread of the same conditions.
void busy_rows(const workload& w, const std::string& relcalc, const std::string& in,
               const std::string& out, long n, long input_bytes) {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online < 6) {
    std::printf("| %s, busy | %ld | - | skipped: %ld processors, fewer than 6 | - | - | - |\n",
                w.name, n, online);
    return;
  }
  const unsigned busy = static_cast<unsigned>(online / 3);
  spinners keep(busy);
  sleep(1);  // the spinners settle on their processors
  const std::string load = load_now();
  measurement one = median_of(1, {relcalc, "--parallel=1", in, out});
  measurement own = median_of(3, {relcalc, in, out});
  measurement all = median_of(3, {relcalc, "--parallel=" + std::to_string(online), in, out});
  const char* names[] = {"default", "every processor", "--parallel=1"};
  const measurement* runs[] = {&own, &all, &one};
  for (int r = 0; r < 3; ++r)
    std::printf(
        "| %s, %u of %ld processors busy (load %s), %s | %ld | %s | %s | %s | - | "
        "%.1fx --parallel=1, CPU %s = %.2fx its |\n",
        w.name, busy, online, load.c_str(), names[r], n, human(input_bytes).c_str(),
        seconds(runs[r]->seconds).c_str(), human(runs[r]->peak_bytes).c_str(),
        one.seconds / runs[r]->seconds, cpu(*runs[r]).c_str(),
        (runs[r]->user + runs[r]->system) / (one.user + one.system));
}

// The self-join on one thread beside what a user might pick instead:
// sqlite3 (where /usr/bin/sqlite3 is installed) importing the same rows into
// an in-memory database, indexing them, joining and ordering the result.
void sqlite_row(const workload& w, const std::string& relcalc, const std::string& in,
                const std::string& out, const std::string& dir, long n, long input_bytes) {
  const std::string sqlite = "/usr/bin/sqlite3";
  if (access(sqlite.c_str(), X_OK) != 0) {
    std::printf("| %s, sqlite3 | %ld | - | skipped: no %s | - | - | - |\n", w.name, n,
                sqlite.c_str());
    return;
  }
  // The rows of par, unquoted, as CSV.
  const std::string csv = dir + "/par.csv", script = dir + "/join.sql";
  {
    std::ifstream from(in);
    std::ofstream to(csv);
    bool rows = false;
    for (std::string line; std::getline(from, line);) {
      if (rows) {
        line.erase(std::remove(line.begin(), line.end(), '\''), line.end());
        to << line << "\n";
      }
      rows |= line.rfind("par(", 0) == 0;
    }
    std::ofstream sql(script);
    sql << ".mode csv\nCREATE TABLE par(x TEXT, y TEXT);\n.import " << csv
        << " par\nCREATE INDEX par_x ON par(x);\n.output " << dir
        << "/sqlite_out.csv\nSELECT a.x, b.y, a.y FROM par a JOIN par b ON a.y = b.x "
           "ORDER BY 1, 2, 3;\n";
  }
  measurement one = median_of(3, {relcalc, "--parallel=1", in, out});
  measurement lite = median_of(3, {sqlite, ":memory:", ".read " + script});
  std::printf(
      "| %s, sqlite3 :memory: (import, index, join, order) | %ld | %s | %s | %s | - | "
      "relcalc --parallel=1 %s: %.2fx sqlite3's time |\n",
      w.name, n, human(input_bytes).c_str(), seconds(lite.seconds).c_str(),
      human(lite.peak_bytes).c_str(), seconds(one.seconds).c_str(), one.seconds / lite.seconds);
}

// A CSV export of `n` records of six fields: numbers, names, quoted fields
// with commas and doubled quotes, decimals and apostrophes.
void csv_export(std::ofstream& f, long n) {
  f << "id,name,place,age,score,note\n";
  for (long r = 0; r < n; ++r)
    f << r << ",name" << below(100000) << ",\"City " << below(1000) << ", Country\"," << below(100)
      << "," << below(100) << "." << below(100)
      << ",\"a note with \"\"quotes\"\" and it's fine\"\n";
}

// relcalc-import, which stands beside relcalc, converting a large CSV export
// from a file and through a pipe (copied to a temporary file first); the
// last column gives the throughput in input bytes per second.
void import_rows(const std::string& import, const std::string& dir) {
  const long n = 2000000;
  std::string in = dir + "/input.csv", out = dir + "/block.txt";
  {
    std::ofstream f(in, std::ios::binary);
    csv_export(f, n);
  }
  long input_bytes = 0;
  {
    std::ifstream f(in, std::ios::binary | std::ios::ate);
    input_bytes = static_cast<long>(f.tellg());
  }
  // Through the shell, which drops the reports of the apostrophes replaced.
  struct {
    const char* name;
    std::string script;
  } runs[] = {
      {"relcalc-import, CSV of 6 columns, from a file",
       "exec '" + import + "' '" + in + "' 2>/dev/null"},
      {"relcalc-import, CSV of 6 columns, through a pipe",
       "cat '" + in + "' | '" + import + "' 2>/dev/null"},
  };
  for (const auto& run : runs) {
    measurement m = median_of(3, {"/bin/sh", "-c", run.script}, out.c_str());
    std::printf("| %s | %ld | %s | %s | %s | - | %.0f MB/s |\n", run.name, n,
                human(input_bytes).c_str(), seconds(m.seconds).c_str(), human(m.peak_bytes).c_str(),
                static_cast<double>(input_bytes) / 1e6 / m.seconds);
    std::fflush(stdout);
  }
}

// A relcalc output whose derived table of `n` rows holds numbers, names,
// texts with commas and double quotes, and empty values.
void derived_output(std::ofstream& f, long n) {
  f << "big(I,N,P,A,E)<-src(I,N,P,A,E)\n\nsrc(I,N,P,A,E)\n\nbig(I,N,P,A,E)\n";
  for (long r = 0; r < n; ++r)
    f << r << ",'name" << below(100000) << "','City " << below(1000) << ", \"Country\"',"
      << below(100) << (r % 7 == 0 ? ",\n" : ",'x'\n");
}

long file_size(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  return static_cast<long>(f.tellg());
}

// relcalc-export, which stands beside relcalc, taking a large derived table
// out in each format, from a file and through a pipe; the last column gives
// the throughput in output bytes per second. The smaller table beside the
// large one shows the memory that does not grow with the table.
void export_rows(const std::string& exporter, const std::string& dir) {
  const std::string in = dir + "/output.txt", out = dir + "/exported";
  const std::string file_run = "exec '" + exporter + "' ";
  const std::string from = " '" + in + "'";
  struct {
    const char* name;
    std::string script;
  } runs[] = {
      {"relcalc-export --csv, from a file", file_run + "--csv" + from},
      {"relcalc-export --csv, through a pipe", "cat" + from + " | '" + exporter + "'"},
      {"relcalc-export --tsv", file_run + "--tsv" + from},
      {"relcalc-export --json", file_run + "--json" + from},
      {"relcalc-export --jsonl", file_run + "--jsonl" + from},
  };
  for (long n : {200000L, 2000000L}) {
    {
      std::ofstream f(in, std::ios::binary);
      derived_output(f, n);
    }
    for (const auto& run : runs) {
      if (n != 2000000L && std::string(run.name).find("from a file") == std::string::npos) continue;
      measurement m = median_of(3, {"/bin/sh", "-c", run.script}, out.c_str());
      const long written = file_size(out);
      // The processor time as well: on a busy machine the wall time says
      // more about the other work than about relcalc-export.
      std::printf(
          "| %s | %ld | %s | %s | %s | - | %.0f MB/s of %s output, %.0f MB/s of CPU time |\n",
          run.name, n, human(file_size(in)).c_str(), seconds(m.seconds).c_str(),
          human(m.peak_bytes).c_str(), static_cast<double>(written) / 1e6 / m.seconds,
          human(written).c_str(), static_cast<double>(written) / 1e6 / m.cpu_seconds());
      std::fflush(stdout);
    }
  }
}

// Writes the input of the first of `workloads` that `only` selects, of `n`
// rows, to `path`; the exit status.
int write_input(std::span<const workload> workloads, const std::string& only, long n,
                const char* path) {
  for (const workload& w : workloads) {
    if (!selected(w.name, only)) continue;
    std::ofstream f(path, std::ios::binary);
    w.make(f, n);
    f.close();
    if (f) return 0;
    std::fprintf(stderr, "bench_table: %s: cannot write\n", path);
    return 1;
  }
  std::fprintf(stderr, "bench_table: no workload %s\n", only.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_table RELCALC RUN_MODEL WORKDIR [CAP_SECONDS [WORKLOAD]]\n");
    return 2;
  }
  std::string relcalc = argv[1], model = argv[2], dir = argv[3];
  double cap = argc > 4 ? std::atof(argv[4]) : 60;
  const std::string only = argc > 5 ? argv[5] : "";
  const workload workloads[] = {
      {"echo-heavy (4 columns)", echo_heavy, 3000000, 200000, {}, true},
      {"self-join gp(X,Y,Z)<-par(X,Z),par(Z,Y)", self_join, 100000, 3000, {}, true, true},
      {"three-way join with W>50", three_way, 100000, 200, {}, false, true},
      {"filter old(N)<-person(N,A),A>40", filter, 1000000, 10000, {}, true},
      {"findings: every row one value short", short_rows, 1000000, 0, {}, true},
      {"product c(A,B,C)<-t(A),t(B),t(C), rows of t", product, 150, 12, {}, false, true},
      {"order 1 column, random", one_column(0), 1000000, 20000},
      {"order 1 column, sorted", one_column(1), 1000000, 20000},
      {"order 1 column, reversed", one_column(2), 1000000, 20000},
      {"order 1 column, 10 distinct", one_column(3), 1000000, 20000},
      {"order 1 column, 07/7 ties", one_column(4), 1000000, 20000},
      {"order 2 columns, random",
       two_columns(0),
       100000,
       20000,
       {"avx512", "avx2", "portable"},
       false,
       true,
       true},
      {"order 2 columns, sorted", two_columns(1), 100000, 20000},
      {"order 2 columns, reversed", two_columns(2), 100000, 20000},
      {"order 2 columns, 10x10 distinct", two_columns(3), 100000, 20000},
      {"order 2 columns, 07/7 ties", two_columns(4), 100000, 20000},
      {"order 2 columns, random, 10^6 rows", two_columns(0), 1000000, 0, {}, false, true},
      {"ten million: order 2 columns, random, 10^7 rows",
       two_columns(0),
       10000000,
       0,
       {},
       false,
       false,
       false,
       true},
      {"ten million: self-join gp(X,Y,Z)<-par(X,Z),par(Z,Y), 10^7 rows",
       self_join,
       10000000,
       0,
       {},
       false,
       false,
       false,
       true},
      {"order 4 columns, package dependencies",
       package_dependencies,
       317770,
       0,
       {},
       false,
       true,
       true},
      {"worst: same numbers, differing texts, one incomparable pair",
       worst_shape(0),
       100000,
       0,
       {},
       false,
       true},
      {"worst: descending chain, first pair incomparable",
       worst_shape(1),
       100000,
       0,
       {},
       false,
       true},
      {"worst: descending chain, first pair incomparable, 4 columns",
       worst_shape(2),
       50000,
       0,
       {},
       false,
       true},
      {"worst: 90% in 1..50, 10% in 1..10^6", worst_shape(3), 100000, 0, {}, false, true},
      {"worst: 0..99 with 0-3 leading zeros", worst_shape(4), 100000, 0, {}, false, true},
      {"worst: optional leading zero beside a padded text",
       worst_shape(5),
       100000,
       0,
       {},
       false,
       true},
      {"worst: one column descending, one stray text", worst_shape(6), 50000, 0, {}, false, true},
      {"worst: 8 columns descending, one stray text", worst_shape(7), 50000, 0, {}, false, true},
  };
  if (argc == 5 && std::string(argv[1]) == "--input")
    return write_input(workloads, argv[2], std::atol(argv[3]), argv[4]);
  std::printf("| workload | rows | input | relcalc median | peak memory | model | ratio |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const workload& w : workloads) {
    if (!selected(w.name, only) || (w.on_request && only.empty())) continue;
    std::vector<long> sizes = {w.size};
    if (w.model_size > 0 && w.model_size != w.size) sizes.push_back(w.model_size);
    for (long n : sizes) {
      std::string in = dir + "/input.txt", out = dir + "/output.txt";
      {
        std::ofstream f(in, std::ios::binary);
        w.make(f, n);
      }
      long input_bytes = 0;
      {
        std::ifstream f(in, std::ios::binary | std::ios::ate);
        input_bytes = static_cast<long>(f.tellg());
      }
      // A row run on request also tells the exchanges its ordering made,
      // from --stats-json.
      const std::string stats = dir + "/stats.json";
      measurement ours = w.on_request ? median_of(1, {relcalc, "--stats-json=" + stats, in, out})
                                      : median_of(3, {relcalc, in, out});
      std::string time_text = seconds(ours.seconds);
      if (w.on_request) time_text += " (" + exchanges_in(stats) + " exchanges)";
      std::string model_text = "-", ratio = "-";
      if (n == w.model_size) {
        std::string model_out = dir + "/model_output.txt";
        measurement theirs = measure({model, in, model_out}, cap, nullptr);
        model_text = seconds(theirs.seconds);
        if (theirs.seconds >= 0) {
          char text[32];
          std::snprintf(text, sizeof text, "%.0fx", theirs.seconds / ours.seconds);
          ratio = text;
          std::ifstream a(out, std::ios::binary), b(model_out, std::ios::binary);
          std::string x((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
          std::string y((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
          if (x != y) ratio += " (OUTPUTS DIFFER)";
        }
      }
      long output_bytes = 0;
      {
        std::ifstream f(out, std::ios::binary | std::ios::ate);
        output_bytes = static_cast<long>(f.tellg());
      }
      std::printf("| %s | %ld | %s | %s | %s (%.2fx input, %.2fx output) | %s | %s |\n", w.name, n,
                  human(input_bytes).c_str(), time_text.c_str(), human(ours.peak_bytes).c_str(),
                  static_cast<double>(ours.peak_bytes) / static_cast<double>(input_bytes),
                  static_cast<double>(ours.peak_bytes) / static_cast<double>(output_bytes),
                  model_text.c_str(), ratio.c_str());
      if (w.one_thread && n == w.size) {
        // A run of over ten seconds is measured once.
        measurement one = median_of(ours.seconds > 10 ? 1 : 3, {relcalc, "--parallel=1", in, out});
        std::printf(
            "| %s, --parallel=1 | %ld | %s | %s | %s | - | default %.1fx faster, CPU %s "
            "(default: %s) |\n",
            w.name, n, human(input_bytes).c_str(), seconds(one.seconds).c_str(),
            human(one.peak_bytes).c_str(), one.seconds / ours.seconds, cpu(one).c_str(),
            cpu(ours).c_str());
      }
      double first_kernel = 0;
      for (const char* kernel : n == w.size ? w.kernels : std::vector<const char*>{}) {
        setenv("RELCALC_KERNEL", kernel, 1);
        measurement m = median_of(3, {relcalc, in, out});
        unsetenv("RELCALC_KERNEL");
        if (first_kernel == 0) first_kernel = m.seconds;
        std::printf("| %s, RELCALC_KERNEL=%s | %ld | %s | %s | %s | - | %s/%s %.2fx |\n", w.name,
                    kernel, n, human(input_bytes).c_str(), seconds(m.seconds).c_str(),
                    human(m.peak_bytes).c_str(), kernel, w.kernels[0], m.seconds / first_kernel);
      }
      if (w.busy && n == w.size) busy_rows(w, relcalc, in, out, n, input_bytes);
      if (std::string(w.name).rfind("self-join", 0) == 0 && n == w.size)
        sqlite_row(w, relcalc, in, out, dir, n, input_bytes);
      if (w.diagnose && n == w.size) {
        measurement check = median_of(3, {relcalc, "--check", in});
        measurement warn = median_of(3, {relcalc, "--warn", in, out});
        const auto memory = [&ours](const measurement& m) {
          return static_cast<double>(m.peak_bytes) / static_cast<double>(ours.peak_bytes);
        };
        std::printf("| %s, --check | %ld | %s | %s | %s | - | check/plain %.2fx, memory %.2fx |\n",
                    w.name, n, human(input_bytes).c_str(), seconds(check.seconds).c_str(),
                    human(check.peak_bytes).c_str(), check.seconds / ours.seconds, memory(check));
        std::printf("| %s, --warn | %ld | %s | %s | %s | - | warn/plain %.2fx, memory %.2fx |\n",
                    w.name, n, human(input_bytes).c_str(), seconds(warn.seconds).c_str(),
                    human(warn.peak_bytes).c_str(), warn.seconds / ours.seconds, memory(warn));
      }
      if (std::string(w.name).rfind("echo", 0) == 0 && n == w.size) {
        measurement cat = median_of(3, {"/bin/cat", in}, out.c_str());
        std::printf("| `cat INPUT > OUTPUT` | %ld | %s | %s | %s | - | relcalc/cat %.1fx |\n", n,
                    human(input_bytes).c_str(), seconds(cat.seconds).c_str(),
                    human(cat.peak_bytes).c_str(), ours.seconds / cat.seconds);
      }
      std::fflush(stdout);
    }
  }
  const std::string import = relcalc + "-import";
  if (selected("relcalc-import", only) && access(import.c_str(), X_OK) == 0)
    import_rows(import, dir);
  const std::string exporter = relcalc + "-export";
  if (selected("relcalc-export", only) && access(exporter.c_str(), X_OK) == 0)
    export_rows(exporter, dir);
  return 0;
}
