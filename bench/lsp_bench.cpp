// relcalc-lsp under typing: opens an input of 10^5 lines, sends 200
// one-character edits, each once the diagnostics of the one before have
// come, and reports the time from each edit to its diagnostics (median and
// worst, wall and the server's processor time), the server's peak memory
// against the document's size, and how long answers wait while a run of the
// document goes on in the background.
// Usage: lsp_bench RELCALC_LSP [LINES]
// This file's external interface is just main.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "message_framing.h"

namespace {

using nlohmann::json;
using clock_type = std::chrono::steady_clock;

// The server as a child process, with the pipes to it.
struct server_process {
  pid_t pid = -1;
  int to = -1;
  int from = -1;
};

server_process start(const char* binary) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::exit(1);
  server_process s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  s.to = in[1];
  s.from = out[0];
  return s;
}

void send(const server_process& s, const json& message) {
  const std::string framed = relcalc::frame_message(message.dump());
  for (std::size_t at = 0; at < framed.size();) {
    ssize_t wrote = write(s.to, framed.data() + at, framed.size() - at);
    if (wrote <= 0) std::exit(1);
    at += static_cast<std::size_t>(wrote);
  }
}

// Reads messages until one that `done` takes.
template <typename Done>
json wait_for(relcalc::message_reader& reader, Done&& done) {
  for (std::string body;;) {
    if (reader.next(body) != relcalc::frame_status::message) {
      std::fprintf(stderr, "lsp_bench: the server ended\n");
      std::exit(1);
    }
    json message = json::parse(body);
    if (done(message)) return message;
  }
}

// The server's peak resident memory so far in bytes (VmHWM), from /proc.
double peak_bytes(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/status";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return 0;
  double kb = 0;
  for (char line[256]; std::fgets(line, sizeof line, f) != nullptr;)
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb * 1024;
}

// The server's processor seconds so far (user and system), from /proc.
double cpu_seconds(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return 0;
  char text[1024] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  std::string stat(text, got);
  // Fields 14 and 15 follow the command name in parentheses.
  std::size_t at = stat.rfind(')');
  unsigned long user = 0;
  unsigned long system = 0;
  if (at == std::string::npos ||
      std::sscanf(stat.c_str() + at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                  &user, &system) != 2)
    return 0;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// An input of `lines` lines: a few rules, two of them with findings and one
// that joins the whole table with itself, then one table block, some rows
// with a value too many. REQUIRES: lines > 6.
std::string input_of(std::size_t lines) {
  std::string text =
      "old(N,A)<-person(N,A),A>90\n"
      "same(A,N)<-person(N,A),person(M,A)\n"
      "young(N)<-pesron(N,A),A<10\n"
      "named(N)<-person(N,A),N=Ann\n"
      "\n"
      "person(name, age)\n";
  const std::size_t rows = lines - 6;
  // About three people of each age: the join appends three rows a person.
  const std::size_t ages = std::max<std::size_t>(rows / 3, 1);
  for (std::size_t r = 0; r < rows; ++r) {
    text.append("'p").append(std::to_string(r)).append("'");
    text.append(",").append(std::to_string(r % ages));
    if (r % 997 == 0) text.append(",'extra'");
    text.push_back('\n');
  }
  return text;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the benchmark; main() catches what it throws.
int run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: lsp_bench RELCALC_LSP [LINES]\n");
    return 2;
  }
  const std::size_t lines = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
  const std::string text = input_of(lines);
  const std::string uri = "file:///bench/input.txt";
  server_process s = start(argv[1]);
  relcalc::message_reader reader(s.from);
  int id = 0;
  auto answer_to = [&reader](int wanted) {
    return wait_for(reader,
                    [wanted](const json& m) { return m.contains("id") && m["id"] == wanted; });
  };
  auto diagnostics_of = [&reader, &uri](int version) {
    return wait_for(reader, [&](const json& m) {
      return m.value("method", "") == "textDocument/publishDiagnostics" &&
             m["params"]["uri"] == uri && m["params"].value("version", -1) == version;
    });
  };
  send(s, {{"jsonrpc", "2.0"},
           {"id", ++id},
           {"method", "initialize"},
           {"params", {{"capabilities", json::object()}}}});
  answer_to(id);
  send(s, {{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});

  auto began = clock_type::now();
  send(s, {{"jsonrpc", "2.0"},
           {"method", "textDocument/didOpen"},
           {"params",
            {{"textDocument",
              {{"uri", uri}, {"languageId", "relcalc"}, {"version", 1}, {"text", text}}}}}});
  const std::size_t found = diagnostics_of(1)["params"]["diagnostics"].size();
  const double open_seconds = std::chrono::duration<double>(clock_type::now() - began).count();
  const double open_peak = peak_bytes(s.pid);

  // Each edit types a character, in a rule line or a row in the middle, or
  // takes back the one typed before.
  std::vector<double> wall;
  int version = 1;
  const double cpu_before = cpu_seconds(s.pid);
  for (int e = 0; e < 200; ++e) {
    const bool in_rule = (e / 2) % 2 == 0;
    const std::size_t line = in_rule ? 2 : lines / 2;
    const std::size_t at = in_rule ? 7 : 3;
    json range = {{"start", {{"line", line}, {"character", at}}},
                  {"end", {{"line", line}, {"character", e % 2 == 0 ? at : at + 1}}}};
    began = clock_type::now();
    send(s, {{"jsonrpc", "2.0"},
             {"method", "textDocument/didChange"},
             {"params",
              {{"textDocument", {{"uri", uri}, {"version", ++version}}},
               {"contentChanges", {{{"range", range}, {"text", e % 2 == 0 ? "x" : ""}}}}}}});
    diagnostics_of(version);
    wall.push_back(std::chrono::duration<double>(clock_type::now() - began).count());
  }
  const double cpu_per_edit = (cpu_seconds(s.pid) - cpu_before) / 200;
  const double edit_peak = peak_bytes(s.pid);

  // Answers while a run goes on: a save starts it, then hovers are asked one
  // after the other until its results come.
  send(s, {{"jsonrpc", "2.0"},
           {"method", "textDocument/didSave"},
           {"params", {{"textDocument", {{"uri", uri}}}}}});
  const auto run_began = clock_type::now();
  std::vector<double> hover;
  bool run_ended = false;
  while (!run_ended) {
    began = clock_type::now();
    send(s, {{"jsonrpc", "2.0"},
             {"id", ++id},
             {"method", "textDocument/hover"},
             {"params",
              {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 12}}}}}});
    const int wanted = id;
    wait_for(reader, [&](const json& m) {
      if (m.value("method", "") == "textDocument/publishDiagnostics") run_ended = true;
      return m.contains("id") && m["id"] == wanted;
    });
    hover.push_back(std::chrono::duration<double>(clock_type::now() - began).count());
  }
  const double run_seconds = std::chrono::duration<double>(clock_type::now() - run_began).count();

  send(s, {{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "shutdown"}});
  answer_to(id);
  send(s, {{"jsonrpc", "2.0"}, {"method", "exit"}});
  int status = 0;
  rusage usage{};
  wait4(s.pid, &status, 0, &usage);
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024;
  const double mb = 1024.0 * 1024.0;
  std::printf("document: %zu lines, %.1f MB, %zu diagnostics; opened in %.1f ms\n", lines,
              static_cast<double>(text.size()) / mb, found, open_seconds * 1000);
  std::printf(
      "200 edits, each to its diagnostics: median %.1f ms, worst %.1f ms; the server's "
      "processor time %.1f ms an edit\n",
      median(wall) * 1000, *std::max_element(wall.begin(), wall.end()) * 1000, cpu_per_edit * 1000);
  std::printf(
      "peak memory: %.1f MB once opened, %.1f MB (%.2fx the document) through the edits, %.1f MB "
      "with the run\n",
      open_peak / mb, edit_peak / mb, edit_peak / static_cast<double>(text.size()), peak / mb);
  std::printf("during a run of %.0f ms: %zu hovers answered, median %.2f ms, worst %.2f ms\n",
              run_seconds * 1000, hover.size(), median(hover) * 1000,
              *std::max_element(hover.begin(), hover.end()) * 1000);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lsp_bench: %s\n", e.what());
    return 1;
  }
}
