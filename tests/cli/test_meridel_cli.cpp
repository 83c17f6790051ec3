// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Runs the real meridel-cli, each test on its own settings folder (XDG_CONFIG_HOME and HOME in
// a fresh temporary folder, TZ fixed, TZDIR the tests' own zones compiled from fixed rules), and
// checks what it prints and how it exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one finished child process left behind. The two strings hold its output byte for byte, and
// exitCode stays -1 until Spawn has reaped the child. A child ended by a signal is reported as 128
// plus the signal number, as shells do, so on Linux a run stopped by the 30-second alarm shows 142
// (128 + 14).
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// fork + exec, no shell. env == nullptr keeps this process's environment.
RunResult Spawn(const std::vector<std::string>& argv, const std::vector<std::string>* env,
                const std::string& input = {}) {
    // O_CLOEXEC makes the pipe ends the child inherits close themselves at exec. Without it the
    // child would keep the write end of its own stdin open and never see end of input there. The
    // copies that dup2 makes on 0, 1 and 2 do not carry the flag, so they survive the exec.
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // The exec functions want arrays of char pointers ended by a null pointer. These pointers look
    // into the strings of argv and env, which must stay unchanged until the fork. Building the
    // arrays before the fork leaves the child with nothing to allocate.
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (env) {
        for (const auto& e : *env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        alarm(30); // kept across exec: a run that hangs ends with SIGALRM, not the whole test
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (env)
            execve(args[0], args.data(), envp.data());
        else
            execv(args[0], args.data());
        // Reached only when exec itself failed, for example because the program path is wrong. 127
        // is the shells' code for a command that could not be run. _exit skips exit handlers and
        // stdio flushing, which would otherwise repeat the test process's own buffered output from
        // the child.
        _exit(127);
    }
    // The parent must drop its copies of the child's ends. While it held the write ends of stdout
    // and stderr, read would never report end of file on them, and the loop below would not finish
    // after the child exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    RunResult r;
    std::size_t written = 0;
    int inFd = in[1];
    // With nothing to send, stdin is closed at once, so a child that reads it sees end of file
    // instead of waiting. From here on, an inFd of -1 means there is no input left to deliver.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    // Both outputs are drained in one loop. Reading stdout to its end first and stderr afterwards
    // could hang: a child that fills the stderr pipe blocks there and never closes stdout. The
    // loop ends when both outputs have reached end of file and the input is delivered or given up.
    while (outOpen || errOpen || inFd >= 0) {
        // poll ignores an entry whose descriptor is negative and leaves its revents at 0, so the
        // third slot can stay in the array after inFd has become -1.
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            // A signal that arrives during the wait is no failure; the poll is simply started
            // again with a freshly filled array.
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        char buf[4096];
        for (int k = 0; k < 2; ++k) {
            bool& open = k == 0 ? outOpen : errOpen;
            // POLLHUP can be reported while bytes are still waiting in the pipe, so it leads to a
            // read and not straight to closing. The stream counts as finished only when read
            // returns 0, or fails.
            if (open && (fds[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = read(fds[k].fd, buf, sizeof buf);
                if (n > 0)
                    (k == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
                else
                    open = false;
            }
        }
        // A write may take only part of the input, so written remembers how far it got and the
        // next round continues there. An error ends the delivery in the same way as reaching the
        // end does.
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n <= 0 || written == input.size()) {
                // Closing the pipe is what tells the child that its input is complete. The Python
                // helper behind JsonElements reads stdin to the end before it parses, so it would
                // wait until its alarm without this.
                close(inFd);
                inFd = -1;
            }
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    // Called after both outputs have ended, so the child cannot be stuck on a full pipe while the
    // parent waits for it. It also reaps the child, which would otherwise remain as a zombie until
    // the test program ends.
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Splits at line feeds. A final line feed adds no empty last element: "a\nb\n" gives {"a", "b"},
// and empty text gives no lines at all. Carriage returns and empty lines in the middle are kept.
// The tests that count lines rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reads the bytes without any newline translation. A file that cannot be opened gives an empty
// string, the same as an empty file, so callers can't tell the two apart from the result.
std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every file below a folder with its bytes (a link with its target), to see that nothing was
// written or created.
std::vector<std::pair<std::string, std::string>> Snapshot(const fs::path& root) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // symlink_status looks at the entry itself and not at what it points to, so a link that
        // loops back on itself can still be listed. Only regular files are opened: a FIFO is
        // recorded as "<other>", because opening one for reading would block until somebody writes
        // to it.
        const fs::file_type type = e.symlink_status().type();
        std::string what = type == fs::file_type::directory ? "<dir>" : "<other>";
        if (type == fs::file_type::regular)
            what = ReadFile(e.path());
        else if (type == fs::file_type::symlink)
            what = "-> " + fs::read_symlink(e.path()).string();
        files.emplace_back(e.path().string(), what);
    }
    // A directory iterator promises no order. Sorting by path makes two snapshots of an unchanged
    // folder compare equal with ==.
    std::sort(files.begin(), files.end());
    return files;
}

// Parses JSON with Python's strict reader (no NaN, no duplicate keys, UTF-8 input) and gives
// each element of the top-level array back as one canonical line (ASCII, keys in order).
const char* const kJsonCanon = R"PY(
import json, sys
def pairs(items):
    keys = [k for k, _ in items]
    if len(keys) != len(set(keys)):
        raise ValueError("duplicate key")
    return dict(items)
def constant(name):
    raise ValueError("not JSON: " + name)
data = json.loads(sys.stdin.buffer.read().decode("utf-8"), object_pairs_hook=pairs, parse_constant=constant)
if not isinstance(data, list):
    raise ValueError("not an array")
for element in data:
    print(json.dumps(element, ensure_ascii=True))
)PY";

// The base of the suites in this program. GoogleTest builds a new object for each test and each
// parameter, so a settings file or zone folder made in one case can't be seen by the next. A test
// typically writes its settings with WriteIni, calls Run as often as it needs, and compares the
// RunResult.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X characters in place with a unique suffix and creates the
        // folder. That is why the path is built in a writable string, and why root_ is taken from
        // that string after the call. An unset or empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/meridel-cli-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Both folders exist but are empty, and the meridel folder inside config is left out. A
        // test that never calls WriteIni therefore runs the program as on its first start.
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "home");
    }
    // Removes links, FIFOs and nested folders along with plain files. remove_all deletes a
    // symbolic link itself and does not follow it, so the link to /dev/zero and the link loops of
    // some cases are harmless here.
    void TearDown() override { fs::remove_all(root_); }

    fs::path ConfigDir() const { return root_ / "config"; }
    // The path the program derives from XDG_CONFIG_HOME. Some tests expect this exact text in the
    // error messages, so it must match the spelling the program builds from its environment.
    fs::path IniPath() const { return root_ / "config" / "meridel" / "meridel.ini"; }

    // Each call replaces the whole file, so a test can go through several settings one after the
    // other. Binary mode keeps the \r\n endings and stray bytes as given. The temporary stream is
    // destroyed at the end of the statement, which flushes and closes the file before a following
    // Run reads it.
    void WriteIni(const std::string& text) const {
        fs::create_directories(IniPath().parent_path());
        std::ofstream(IniPath(), std::ios::binary) << text;
    }

    // Runs the program with the given arguments and no input. The default zone UTC0 is a POSIX
    // rule string: offset zero, no daylight saving, and no zone file needed. Tests about the PC's
    // own zone pass another tz, and those about a missing or damaged database pass another tzdir.
    RunResult Run(const std::vector<std::string>& args, const std::string& tz = "UTC0",
                  const std::string& tzdir = MERIDEL_TEST_TZDIR) const {
        std::vector<std::string> argv{MERIDEL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        // This list is the whole environment of the child; nothing is inherited. The zone, locale
        // and home folder of whoever runs the tests can't change a result. A variable the program
        // comes to depend on has to be added here.
        const std::vector<std::string> env{"XDG_CONFIG_HOME=" + ConfigDir().string(),
                                           "HOME=" + (root_ / "home").string(),
                                           "TZ=" + tz,
                                           "TZDIR=" + tzdir,
                                           "LC_ALL=C.UTF-8",
                                           "PATH=/usr/bin:/bin"};
        return Spawn(argv, &env);
    }

    // The JSON on stdout, one canonical line per element; fails the test when it is not JSON.
    static std::vector<std::string> JsonElements(const std::string& json) {
        // The null environment lets the Python interpreter run with the test process's own
        // variables, unlike the program under test. The JSON goes in through stdin, so its size
        // and its odd bytes never touch the command line.
        const RunResult py = Spawn({MERIDEL_PYTHON_PATH, "-c", kJsonCanon}, nullptr, json);
        // EXPECT and not ASSERT, since an ASSERT can be used only in a function that returns void.
        // After a failure the function still returns whatever lines Python had printed, so callers
        // check the number of elements before they index into them.
        EXPECT_EQ(py.exitCode, 0) << "not valid JSON:\n" << json << "\n" << py.err;
        return Lines(py.out);
    }

    // The folder of this one test. Everything it writes lives below it: settings, home and, for
    // the zone tests, a copied or deliberately absent database.
    fs::path root_;
};

// Carries no formats, so the built-in month-first date and 12-hour time apply. The second constant
// adds a day-first date and a 24-hour time, which makes it visible in the output whether the
// formats came from the file.
const std::string kSettingsCities = "[Settings]\r\nLocalCity=JFK\r\nCity1=YYT\r\nCity2=ADL\r\n";
const std::string kSettingsJfkYytAdl = kSettingsCities + "DateFormat=dd-mm-yyyy\r\nTimeFormat=hh:nn\r\n";

// Test names instead of byte dumps in failure reports.
template <typename Case> void PrintCase(const Case& c, std::ostream* os) { *os << c.name; }

// ---------------------------------------------------------------------------------------------
// The clocks as a person reads them.

struct ClockCase {
    // Also becomes the last part of the GoogleTest name through the lambda at the end of the
    // instantiation. It may therefore hold only letters and digits, and must be unique within one
    // instantiation.
    const char* name;
    std::string ini; // empty: no settings file (first run)
    std::vector<std::string> args;
    // The complete stdout, column blanks and final line feed included. A change in column widths
    // shows up as a failure here.
    std::string expected;
    // The PC's zone as given in TZ. It matters for the first-run guess of the local airport and in
    // exact mode; the other cases can leave it at UTC.
    std::string tz = "UTC0";
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the same
// namespace as the case type. The same holds for the other PrintTo functions, one for each case
// type.
void PrintTo(const ClockCase& c, std::ostream* os) { PrintCase(c, os); }

// WithParamInterface adds GetParam to the fixture. The body is written once and runs once for each
// ClockCase, with its own temporary folder.
class Clocks : public CliTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(Clocks, PrintsAlignedRows) {
    const ClockCase& c = GetParam();
    if (!c.ini.empty())
        WriteIni(c.ini);
    const RunResult r = Run(c.args, c.tz);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // An empty stderr is part of the promise: a first run without a settings file must not produce
    // a warning either.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.expected);
}

// SeattleSummer worked through: 20:00 at UTC-7 is 03:00 UTC on 2 July, which is 4:00 AM in London
// (+1) and 8:45 AM in Kathmandu (+5:45). For the shifter, 20:30 rounds up to 21:00:01 and five
// hours more give 02:00:01 the next day, while 20:29:59.999 rounds down to 20:00:01 even with a
// shift of 0.
INSTANTIATE_TEST_SUITE_P(
    Cli, Clocks,
    ::testing::Values(
        // Local airport SEA in summer: the city rows are the codes of the command line.
        ClockCase{"SeattleSummer",
                  kSettingsCities,
                  {"--at", "2012-07-01 20:00", "--local", "SEA", "LHR", "KTM"},
                  "LOCAL  SEA  07-01-2012  8:00 PM  DST  Seattle\n"
                  "       LHR  07-02-2012  4:00 AM  DST  London\n"
                  "       KTM  07-02-2012  8:45 AM       Kathmandu\n"},
        // A southern rule in effect in January; a half-hour offset; time column right-aligned.
        ClockCase{"NewYorkWinter",
                  "",
                  {"--at", "2012-01-15 23:30", "--local", "JFK", "YYT", "ADL"},
                  "LOCAL  JFK  01-15-2012  11:30 PM       New York\n"
                  "       YYT  01-16-2012   1:00 AM       Saint Johns\n"
                  "       ADL  01-16-2012   3:00 PM  DST  Adelaide\n"},
        // The local code is shown as given; city codes as the table writes them.
        ClockCase{"CodesInAnyLetterCase",
                  "",
                  {"--at=2012-07-01 20:00", "--local=sea", "lhr"},
                  "LOCAL  sea  07-01-2012  8:00 PM  DST  Seattle\n"
                  "       LHR  07-02-2012  4:00 AM  DST  London\n"},
        // The user's own codes are any three bytes: a wide character takes two columns, a letter
        // and its combining accent one; the columns stay aligned on the terminal.
        ClockCase{"WideAndCombiningCodesAlign",
                  "[airports]\n=\xe6\x9d\xb1, Tokyo Wide, JP, 9, N\n=e\xcc\x81, Combining, FR, 1, N\n",
                  {"--at", "2012-07-01 20:00", "--local", "SEA", "\xe6\x9d\xb1", "e\xcc\x81", "LHR"},
                  "LOCAL  SEA  07-01-2012   8:00 PM  DST  Seattle\n"
                  "       \xe6\x9d\xb1   07-02-2012  12:00 PM       Tokyo Wide\n"
                  "       E\xcc\x81    07-02-2012   4:00 AM       Combining\n"
                  "       LHR  07-02-2012   4:00 AM  DST  London\n"},
        // No codes: LocalCity, City1, City2 and both formats come from the settings file.
        ClockCase{"FromTheSettingsFile",
                  kSettingsJfkYytAdl,
                  {"--at", "2012-01-15 23:30"},
                  "LOCAL  JFK  15-01-2012  23:30       New York\n"
                  "       YYT  16-01-2012  01:00       Saint Johns\n"
                  "       ADL  16-01-2012  15:00  DST  Adelaide\n"},
        ClockCase{"FormatsFromTheCommandLine",
                  kSettingsJfkYytAdl,
                  {"--at", "2012-01-15 23:30", "--date-format", "yyyy/mm/dd", "--time-format", "h:nn:ss am/pm"},
                  "LOCAL  JFK  2012/01/15  11:30:00 PM       New York\n"
                  "       YYT  2012/01/16   1:00:00 AM       Saint Johns\n"
                  "       ADL  2012/01/16   3:00:00 PM  DST  Adelaide\n"},
        // No settings file: the desktop program's first-run guess from the time zone, and its
        // default cities, without any message.
        ClockCase{"FirstRunNewYork",
                  "",
                  {"--at", "2012-07-01 20:00"},
                  "LOCAL  JFK  07-01-2012   8:00 PM  DST  New York\n"
                  "       LHR  07-02-2012   1:00 AM  DST  London\n"
                  "       GMT  07-02-2012  12:00 AM       Greenwich Mean Time\n",
                  "EST5EDT"},
        ClockCase{"FirstRunSeattle",
                  "",
                  {"--at", "2012-07-01 20:00"},
                  "LOCAL  SEA  07-01-2012  8:00 PM  DST  Seattle\n"
                  "       LHR  07-02-2012  4:00 AM  DST  London\n"
                  "       GMT  07-02-2012  3:00 AM       Greenwich Mean Time\n",
                  "PST8PDT"},
        // --utc: the UTC the clocks follow, under them, its date in the date format and its
        // time on the 24-hour clock whatever the time format; UTC in the first column.
        ClockCase{"UtcUnderTheClocks",
                  "",
                  {"--at", "2012-07-01 20:00", "--local", "SEA", "--utc", "LHR", "KTM"},
                  "LOCAL  SEA  07-01-2012  8:00 PM  DST  Seattle\n"
                  "       LHR  07-02-2012  4:00 AM  DST  London\n"
                  "       KTM  07-02-2012  8:45 AM       Kathmandu\n"
                  "UTC         07-02-2012    03:00\n"},
        ClockCase{"UtcInTheSettingsFormats",
                  kSettingsJfkYytAdl,
                  {"--at", "2012-01-15 23:30", "--utc"},
                  "LOCAL  JFK  15-01-2012  23:30       New York\n"
                  "       YYT  16-01-2012  01:00       Saint Johns\n"
                  "       ADL  16-01-2012  15:00  DST  Adelaide\n"
                  "UTC         16-01-2012  04:30\n"},
        ClockCase{"UtcOfTheShiftedMoment",
                  "",
                  {"--at", "2012-07-01 20:30", "--shift", "5", "--local", "SEA", "--utc", "LHR"},
                  "LOCAL  SEA  07-02-2012   2:00 AM  DST  Seattle\n"
                  "       LHR  07-02-2012  10:00 AM  DST  London\n"
                  "UTC         07-02-2012     09:00\n"},
        ClockCase{"UtcFromThePcsZoneInExactMode",
                  "",
                  {"--exact", "--utc", "--at", "2026-07-01 20:00", "--local", "JFK", "MEX"},
                  "LOCAL  JFK  07-01-2026  8:00 PM  DST  New York\n"
                  "       MEX  07-01-2026  9:00 PM       Mexico City\n"
                  "UTC         07-02-2026    03:00\n",
                  "America/Los_Angeles"},
        // The shifter's base: the hour rounded by the minutes, then :00:01, then the shift.
        ClockCase{"ShiftRoundsUpThenMoves",
                  "",
                  {"--at", "2012-07-01 20:30", "--shift", "5", "--local", "SEA", "--time-format", "hh:nn:ss", "LHR"},
                  "LOCAL  SEA  07-02-2012  02:00:01  DST  Seattle\n"
                  "       LHR  07-02-2012  10:00:01  DST  London\n"},
        ClockCase{
            "ShiftZeroStillRounds",
            "",
            {"--at", "2012-07-01 20:29:59.999", "--shift", "0", "--local", "SEA", "--time-format", "hh:nn:ss", "SEA"},
            "LOCAL  SEA  07-01-2012  20:00:01  DST  Seattle\n"
            "       SEA  07-01-2012  20:00:01  DST  Seattle\n"},
        ClockCase{"ShiftIntoNextYear",
                  "",
                  {"--at", "2012-12-31 23:45", "--shift", "+0", "--local", "LHR", "--time-format", "hh:nn:ss", "ADL"},
                  "LOCAL  LHR  01-01-2013  00:00:01       London\n"
                  "       ADL  01-01-2013  10:30:01  DST  Adelaide\n"},
        ClockCase{"ShiftAWeekBack",
                  "",
                  {"--at", "2012-07-08 20:10", "--shift", "-168", "--local", "SEA", "--time-format", "hh:nn:ss", "KTM"},
                  "LOCAL  SEA  07-01-2012  20:00:01  DST  Seattle\n"
                  "       KTM  07-02-2012  08:45:01       Kathmandu\n"},
        // Exact zones: the PC is in Los Angeles although its local airport says New York. UTC
        // comes from the PC's zone, and Mexico City keeps no daylight saving since 2022.
        ClockCase{"ExactFromTheCommandLine",
                  "",
                  {"--exact", "--at", "2026-07-01 20:00", "--local", "JFK", "LHR", "MEX"},
                  "LOCAL  JFK  07-01-2026  8:00 PM  DST  New York\n"
                  "       LHR  07-02-2026  4:00 AM  DST  London\n"
                  "       MEX  07-01-2026  9:00 PM       Mexico City\n",
                  "America/Los_Angeles"},
        ClockCase{"ExactFromTheSettingsFile",
                  kSettingsCities + "ExactZones=1\r\n",
                  {"--at", "2026-07-01 20:00", "LHR", "MEX"},
                  "LOCAL  JFK  07-01-2026  8:00 PM  DST  New York\n"
                  "       LHR  07-02-2026  4:00 AM  DST  London\n"
                  "       MEX  07-01-2026  9:00 PM       Mexico City\n",
                  "America/Los_Angeles"},
        // --rules overrides the file: the PC's 20:00 read as New York's, Aguascalientes (Mexico
        // City's zone) by its old rule.
        ClockCase{"RulesOverrideTheFile",
                  kSettingsCities + "ExactZones=1\r\n",
                  {"--rules", "--at", "2026-07-01 20:00", "LHR", "AGU"},
                  "LOCAL  JFK  07-01-2026  8:00 PM  DST  New York\n"
                  "       LHR  07-02-2026  1:00 AM  DST  London\n"
                  "       AGU  07-01-2026  7:00 PM  DST  Aguascalientes\n",
                  "America/Los_Angeles"}),
    [](const ::testing::TestParamInfo<ClockCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// The clocks as a script reads them.

struct JsonCase {
    // The last part of the test name, with the same limits as in ClockCase. There is no zone field
    // here: these cases run on UTC0, and their clocks follow the airports' rules, which is why
    // they expect an empty "zone".
    const char* name;
    std::string ini;
    std::vector<std::string> args;
    // Python writes these lines, so they show its spacing and its ASCII escapes and not the
    // program's own layout. The order of the keys is kept from the program's output and is
    // therefore checked as well.
    std::vector<std::string> expected; // one canonical line per element
};

void PrintTo(const JsonCase& c, std::ostream* os) { PrintCase(c, os); }

class Json : public CliTest, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(Json, GivesEveryFieldOfEveryClock) {
    const JsonCase& c = GetParam();
    if (!c.ini.empty())
        WriteIni(c.ini);
    const RunResult r = Run(c.args);
    // An ASSERT, because after a failed run there is no JSON to parse, and the parser's complaint
    // would only hide the real message on stderr.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(JsonElements(r.out), c.expected);
}

// The milliseconds appear in "utc" only when they are not zero: 20:00:59.250 gives 03:00:59.250Z,
// a full minute gives 03:00:00Z. Both dates of a hint belong to the same calendar year, so for
// Adelaide the end (April) lies before the beginning (October). Lord Howe Island at 10.5 plus its
// 30 minutes turns 04:30 UTC into 3:30 PM.
INSTANTIATE_TEST_SUITE_P(
    Cli, Json,
    ::testing::Values(
        JsonCase{
            "SeattleSummer",
            "",
            {"--json", "--at", "2012-07-01 20:00", "--local", "sea", "LHR", "KTM"},
            {R"({"code": "sea", "icao": "KSEA", "city": "Seattle", "date": "07-01-2012", "time": "8:00 PM", "dst": true, )"
             R"("saving_minutes": 60, "hint": "Daylight Savings begins on 3-11-2012. Ends on 11-4-2012. ", )"
             R"("utc": "2012-07-02T03:00:00Z", "zone": ""})",
             R"({"code": "LHR", "icao": "EGLL", "city": "London", "date": "07-02-2012", "time": "4:00 AM", "dst": true, )"
             R"("saving_minutes": 60, "hint": "Daylight Savings begins on 3-25-2012. Ends on 10-28-2012. ", )"
             R"("utc": "2012-07-02T03:00:00Z", "zone": ""})",
             R"({"code": "KTM", "icao": "VNKT", "city": "Kathmandu", "date": "07-02-2012", "time": "8:45 AM", "dst": false, )"
             R"("saving_minutes": 0, "hint": "", "utc": "2012-07-02T03:00:00Z", "zone": ""})"}},
        // The hint is there whether or not saving is in effect; OZ-LH saves 30 minutes.
        JsonCase{
            "NewYorkWinter",
            "[airports]\n=LDH,Lord Howe Island,Australia,10.5,OZ-LH\n",
            {"--json", "--at", "2012-01-15 23:30", "--local", "JFK", "YYT", "ADL", "LDH"},
            {R"({"code": "JFK", "icao": "KJFK", "city": "New York", "date": "01-15-2012", "time": "11:30 PM", "dst": false, )"
             R"("saving_minutes": 0, "hint": "Daylight Savings begins on 3-11-2012. Ends on 11-4-2012. ", )"
             R"("utc": "2012-01-16T04:30:00Z", "zone": ""})",
             R"({"code": "YYT", "icao": "CYYT", "city": "Saint Johns", "date": "01-16-2012", "time": "1:00 AM", "dst": false, )"
             R"("saving_minutes": 0, "hint": "Daylight Savings begins on 3-11-2012. Ends on 11-4-2012. ", )"
             R"("utc": "2012-01-16T04:30:00Z", "zone": ""})",
             R"({"code": "ADL", "icao": "YPAD", "city": "Adelaide", "date": "01-16-2012", "time": "3:00 PM", "dst": true, )"
             R"("saving_minutes": 60, "hint": "Daylight Savings begins on 10-7-2012. Ends on 4-1-2012. ", )"
             R"("utc": "2012-01-16T04:30:00Z", "zone": ""})",
             R"({"code": "LDH", "icao": "", "city": "Lord Howe Island", "date": "01-16-2012", "time": "3:30 PM", )"
             R"("dst": true, "saving_minutes": 30, )"
             R"("hint": "Daylight Savings begins on 10-7-2012. Ends on 4-1-2012. ", )"
             R"("utc": "2012-01-16T04:30:00Z", "zone": ""})"}},
        JsonCase{
            "UtcKeepsMilliseconds",
            "",
            {"--json", "--at", "2012-07-01 20:00:59.250", "--local", "SEA", "GMT"},
            {R"({"code": "SEA", "icao": "KSEA", "city": "Seattle", "date": "07-01-2012", "time": "8:00 PM", "dst": true, )"
             R"("saving_minutes": 60, "hint": "Daylight Savings begins on 3-11-2012. Ends on 11-4-2012. ", )"
             R"("utc": "2012-07-02T03:00:59.250Z", "zone": ""})",
             R"({"code": "GMT", "icao": "", "city": "Greenwich Mean Time", "date": "07-02-2012", "time": "3:00 AM", )"
             R"("dst": false, "saving_minutes": 0, "hint": "", "utc": "2012-07-02T03:00:59.250Z", "zone": ""})"}}),
    [](const ::testing::TestParamInfo<JsonCase>& p) { return std::string(p.param.name); });

// City names come from the user's settings file as raw bytes: quotes, backslashes, control
// characters, UTF-8 and stray 8-bit bytes must neither break the JSON nor reach the terminal raw.
TEST_F(CliTest, CityNamesAreEscapedInJsonAndMadeSafeOnTheTerminal) {
    // The name mixes a valid two-byte UTF-8 letter (C3 BC), a quote, a backslash, a tab, the
    // control byte 01 and a lone FC, which is not valid UTF-8. Each needs its own treatment in the
    // two outputs below.
    WriteIni("[airports]\n=ZQA, Z\xc3\xbc\"r\\ich\tx\x01y\xfc, CH, 1, N\n");
    const std::vector<std::string> args{"--at", "2012-07-01 20:00", "--local", "SEA", "ZQA"};

    // The same request runs twice, once with --json put in front, so the two results differ only
    // in how the name is written.
    std::vector<std::string> jsonArgs = args;
    jsonArgs.insert(jsonArgs.begin(), "--json");
    const RunResult json = Run(jsonArgs);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto elements = JsonElements(json.out);
    ASSERT_EQ(elements.size(), 2u) << json.out;
    // The quote, the backslash, the tab and the control byte come back through JSON escapes
    // unchanged. The lone FC can't be expressed in UTF-8 and arrives as the replacement character
    // U+FFFD. Element 0 is the local airport, so ZQA is element 1.
    EXPECT_EQ(elements[1],
              R"({"code": "ZQA", "icao": "", "city": "Z\u00fc\"r\\ich\tx\u0001y\ufffd", "date": "07-02-2012", )"
              R"("time": "4:00 AM", "dst": false, "saving_minutes": 0, "hint": "", )"
              R"("utc": "2012-07-02T03:00:00Z", "zone": ""})");

    const RunResult text = Run(args);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // On the terminal the tab and the control byte each become a question mark, so they can't move
    // the cursor or break the columns. The stray byte is again U+FFFD, here as its three UTF-8
    // bytes EF BF BD. Calling at() makes a missing row throw instead of reading past the vector.
    EXPECT_EQ(Lines(text.out).at(1), "       ZQA  07-02-2012  4:00 AM       Z\xc3\xbc\"r\\ich?x?y\xef\xbf\xbd");
}

// ---------------------------------------------------------------------------------------------
// The search window's filter and the airport list.

TEST_F(CliTest, FindSeaGivesTheNineLinesOfTheSearchWindow) {
    // The filter ignores case and looks anywhere in the line "CODE-City, Country", so the text may
    // sit inside a word: Vunisea and Deseado match as well as Seattle. The list is in order of the
    // codes. The case depends on the built-in table, so a new airport with "sea" in its line
    // belongs here too.
    const RunResult r = Run({"--find", "sea"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "BFI-Seattle, United States\n"
                     "ESH-Shoreham By Sea, United Kingdom\n"
                     "KDV-Vunisea, Fiji\n"
                     "LKE-Seattle, WA (Lake Union SPB), United States\n"
                     "MPB-Miami, FL(Sea Plane Base), United States\n"
                     "PUD-Puerto Deseado, SC, Argentina\n"
                     "SEA-Seattle, WA, United States\n"
                     "SWS-Swansea, United Kingdom\n"
                     "SYB-Seal Bay, United States\n");
}

// A request to --find and the complete listing it should give. An empty expected text stands for
// no match, which is a success and not an error.
struct FindCase {
    const char* name;
    std::vector<std::string> args;
    std::string expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { PrintCase(c, os); }

class Find : public CliTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(Find, ListsMatchesInTableOrder) {
    // The three airports are written in the order C, A, B, while the expected listings have A, B,
    // C. That shows the user's rows are merged in code order and not appended as they were typed.
    // The invented word Xylofind keeps built-in rows out of the result.
    WriteIni("[airports]\n=QQC,Xylofind Gamma,Nowhere,1,N\n=QQA,Xylofind Alpha,Nowhere,1,N\n"
             "=QQB,Xylofind Beta,Nowhere,1,N\n");
    const RunResult r = Run(GetParam().args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, GetParam().expected);
}

// The search text may run across the separator, as qqc-xylo does, or hold a blank, as "ylofind b"
// does. With --limit 2 the first two rows in table order remain. QQAA finds nothing: it is no part
// of any line, and an airport of the user's own has no ICAO code.
INSTANTIATE_TEST_SUITE_P(
    Cli, Find,
    ::testing::Values(
        FindCase{"AllMatches",
                 {"--find", "xylofind"},
                 "QQA-Xylofind Alpha, Nowhere\nQQB-Xylofind Beta, Nowhere\nQQC-Xylofind Gamma, Nowhere\n"},
        FindCase{"Limited",
                 {"--find", "XYLOFIND", "--limit", "2"},
                 "QQA-Xylofind Alpha, Nowhere\nQQB-Xylofind Beta, Nowhere\n"},
        FindCase{"AcrossTheSeparator", {"--find=qqc-xylo"}, "QQC-Xylofind Gamma, Nowhere\n"},
        FindCase{"InsideTheCity", {"--find", "ylofind b"}, "QQB-Xylofind Beta, Nowhere\n"},
        FindCase{"NothingMatches", {"--find", "xylofind delta"}, ""},
        // A whole ICAO code finds its airport, whose line stays as it is.
        FindCase{"IcaoCode", {"--find", "egll"}, "LHR-London(Heathrow), United Kingdom\n"},
        FindCase{"IcaoCodeOfAUserAirport", {"--find", "QQAA"}, ""}),
    [](const ::testing::TestParamInfo<FindCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// ICAO codes: four letters, any case, name the same airport as its code in every mode.

struct IcaoCase {
    const char* name;
    std::vector<std::string> icao, code; // the same request by ICAO code and by the table's code
};

void PrintTo(const IcaoCase& c, std::ostream* os) { PrintCase(c, os); }

class IcaoCodes : public CliTest, public ::testing::WithParamInterface<IcaoCase> {};

// Neither form has its output spelled out. The run by ICAO code must succeed without a message,
// and its output must equal that of the run by table code. The wording and layout can then change
// without touching these cases.
TEST_P(IcaoCodes, NameTheSameAirportAsItsCode) {
    const IcaoCase& c = GetParam();
    // The first round uses the arguments as given, the second adds --json to both forms.
    // FlightNight carries the option already, so its second round passes it twice.
    for (const bool json : {false, true}) {
        std::vector<std::string> icao = c.icao, code = c.code;
        if (json) {
            icao.push_back("--json");
            code.push_back("--json");
        }
        const RunResult byIcao = Run(icao), byCode = Run(code);
        ASSERT_EQ(byIcao.exitCode, 0) << byIcao.err;
        EXPECT_EQ(byIcao.err, "");
        EXPECT_EQ(byIcao.out, byCode.out);
    }
}

// The pairs used here are EGLL and LHR, KSEA and SEA, VHHH and HKG, YSSY and SYD, KJFK and JFK.
// The cases mix letter case on purpose (vhhh, ySsY, egll), because the lookup has to ignore it for
// four letters as it does for three.
INSTANTIATE_TEST_SUITE_P(
    Cli, IcaoCodes,
    ::testing::Values(IcaoCase{"Clocks",
                               {"--at", "2026-01-15 12:00", "--local", "EGLL", "KSEA", "vhhh", "ySsY"},
                               {"--at", "2026-01-15 12:00", "--local", "LHR", "SEA", "HKG", "SYD"}},
                      IcaoCase{"Flight",
                               {"--flight", "KSEA", "EGLL", "--depart", "2026-03-28 21:00", "--duration", "9:10"},
                               {"--flight", "SEA", "LHR", "--depart", "2026-03-28 21:00", "--duration", "9:10"}},
                      IcaoCase{"FlightNight",
                               {"--flight", "KSEA", "EGLL", "--depart", "2026-03-28 21:00", "--duration", "9:10",
                                "--night", "--json"},
                               {"--flight", "SEA", "LHR", "--depart", "2026-03-28 21:00", "--duration", "9:10",
                                "--night", "--json"}},
                      IcaoCase{"Sun", {"--sun", "egll", "2026-06-21"}, {"--sun", "LHR", "2026-06-21"}},
                      IcaoCase{"PlanLocal",
                               {"--plan", "2026-01-14", "--local", "EGLL", "KJFK", "YSSY"},
                               {"--plan", "2026-01-14", "--local", "LHR", "JFK", "SYD"}}),
    [](const ::testing::TestParamInfo<IcaoCase>& p) { return std::string(p.param.name); });

// Compares just the start of each row, since the order of code, icao and city is the point. The
// prefix with a four-letter ICAO code is 38 characters long; GMT has none, and its empty string
// shortens the prefix to 34.
TEST_F(CliTest, JsonCarriesTheIcaoCodeAfterTheCode) {
    const RunResult clocks = Run({"--json", "--at", "2026-01-15 12:00", "--local", "egll", "KSEA", "GMT"});
    ASSERT_EQ(clocks.exitCode, 0) << clocks.err;
    const std::vector<std::string> rows = JsonElements(clocks.out);
    ASSERT_EQ(rows.size(), 3u);
    // The local row shows the table's code for an ICAO code given, as for any other row.
    EXPECT_EQ(rows[0].substr(0, 38), R"({"code": "LHR", "icao": "EGLL", "city")");
    EXPECT_EQ(rows[1].substr(0, 38), R"({"code": "SEA", "icao": "KSEA", "city")");
    EXPECT_EQ(rows[2].substr(0, 34), R"({"code": "GMT", "icao": "", "city")");
    // A flight is one object with two ends and not an array of clocks, so the fields are searched
    // for in the raw text. The spacing after colons and commas is therefore checked here as the
    // program writes it.
    const RunResult flight =
        Run({"--flight", "KSEA", "EGLL", "--depart", "2026-03-28 21:00", "--duration", "9:10", "--json"});
    EXPECT_NE(flight.out.find(R"("from": {"code": "SEA", "icao": "KSEA", "city": "Seattle")"), std::string::npos)
        << flight.out;
    EXPECT_NE(flight.out.find(R"("to": {"code": "LHR", "icao": "EGLL", "city": "London")"), std::string::npos)
        << flight.out;
    const RunResult plan = Run({"--plan", "2026-01-14", "--local", "LHR", "VHHH", "--json"});
    EXPECT_NE(plan.out.find(R"({"code": "HKG", "icao": "VHHH", "date": "2026-01-14", "time": "08:00")"),
              std::string::npos)
        << plan.out;
}

// Covers where an ICAO code is accepted and where it is not. The order of the steps matters: the
// first runs need the built-in table, and each later WriteIni replaces the settings for the runs
// after it.
TEST_F(CliTest, FourLettersAreAnIcaoCodeOrNothing) {
    // The plan's first word is a code, not a date, when it is an ICAO code.
    const RunResult plan = Run({"--plan", "EGLL", "KJFK", "--local", "LHR"});
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    // ZZZZ has the right form but names no airport, EGL is too short, EGLLX too long and EG1L
    // holds a digit. The last entry shows that --sun gives the same answer for its code. None of
    // them may fall back to a similar airport.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ZZZZ"}, {"EGL"}, {"EGLLX"}, {"EG1L"}, {"--sun", "ZZZZ"}}) {
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find("unknown airport code"), std::string::npos) << r.err;
    }
    // An airport of the user's own in place of a built-in one carries none of its data, its ICAO
    // code included.
    WriteIni("[airports]\n=LHR,My Heathrow,United Kingdom,0,EU\n");
    // The user's LHR has taken the place of the built-in row, and with it went the link from EGLL.
    // The flight is refused although LHR itself is still a known code.
    const RunResult mine = Run({"--flight", "EGLL", "KSEA", "--depart", "2026-03-28 21:00", "--duration", "9:10"});
    EXPECT_EQ(mine.exitCode, 2);
    EXPECT_EQ(mine.err, "meridel-cli: unknown airport code \"EGLL\"\n");
    EXPECT_NE(Run({"--json", "LHR"}).out.find(R"({"code": "LHR", "icao": "", "city": "My Heathrow")"),
              std::string::npos);
    // The settings file holds the window's three-letter codes: it keeps three of an ICAO code's
    // letters, as the window does, and no ICAO code is looked up.
    WriteIni("[Settings]\r\nCity1=EGLL\r\n");
    // City1 is cut to EGL before it is looked up, so the message quotes three letters. It also
    // names the setting, because no such code was typed on the command line.
    const RunResult settings = Run({});
    EXPECT_EQ(settings.exitCode, 2);
    EXPECT_NE(settings.err.find("unknown airport code \"EGL\" (City1 in"), std::string::npos) << settings.err;
}

// Builds the expected listing by editing what the program prints without a settings file. Only the
// two touched rows are spelled out, and a change elsewhere in the built-in table doesn't break the
// test.
TEST_F(CliTest, ListShowsTheWorkingTableWithUserAirportsMerged) {
    const RunResult builtIn = Run({"--list"});
    ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
    std::vector<std::string> expected = Lines(builtIn.out);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front(), "AAA-Anaa, French Polynesia; -10.00[N]");

    // A new airport after the last built-in row, and one that replaces the built-in SEA.
    WriteIni("[airports]\n=ZZZ,Test,US,-8,US\n=sea, Seattle Test, US, -8, US\n");
    // Reads the two user rows: ZZZ is new, and "sea" in small letters must meet the built-in SEA
    // and replace it at its old position instead of adding a second row.
    const RunResult merged = Run({"--list"});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;

    // The row is searched for and checked before it is written through the iterator; writing
    // through end() would be undefined. In the row, -8.00 is the offset from UTC in hours and the
    // brackets hold the daylight-saving rule.
    const auto sea = std::find(expected.begin(), expected.end(), "SEA-Seattle, WA, United States;  -8.00[US]");
    ASSERT_NE(sea, expected.end());
    *sea = "SEA-Seattle Test, US;  -8.00[US]";
    // ZZZ sorts after the last built-in code, so its row can simply be appended.
    expected.push_back("ZZZ-Test, US;  -8.00[US]");
    EXPECT_EQ(Lines(merged.out), expected);
}

// ---------------------------------------------------------------------------------------------
// Errors: what is said, on stderr only, and the exit code.

struct ErrorCase {
    // Used again for the Flight, Sun and Team cases further down. GoogleTest puts the prefix of
    // the instantiation in front, which is why a name such as UnknownCode can occur in more than
    // one group.
    const char* name;
    std::string ini;
    std::vector<std::string> args;
    // In the cases of this program 2 stands for a request that can't be answered as put, including
    // an unknown code in the settings, and 1 for an airport entry or a rule name in the settings
    // file that stops the core.
    int exitCode;
    std::string err; // expected on stderr: the whole of it when exact, else a part
    // Left false where the message has a changing part, such as the path of the temporary folder,
    // or where a fragment is enough. True also proves that nothing else was said, for example that
    // a message was not repeated.
    bool exact = false;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { PrintCase(c, os); }

class Errors : public CliTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, ExplainAndExitWithTheirCode) {
    const ErrorCase& c = GetParam();
    if (!c.ini.empty())
        WriteIni(c.ini);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // Nothing may reach stdout on failure, not even the rows that could have been computed before
    // the mistake was noticed. A script that reads the output never takes half a list for a whole
    // one.
    EXPECT_EQ(r.out, "");
    if (c.exact)
        EXPECT_EQ(r.err, c.err);
    else
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
}

// A valid moment for cases whose mistake lies elsewhere. It keeps the result from depending on the
// time at which the tests run.
const std::string kAt = "2012-07-01 20:00";
const std::string kAtExpected = R"(--at: expected "YYYY-MM-DD HH:MM[:SS[.mmm]]")";
const std::string kShiftExpected = "--shift: expected a whole number of hours from -168 to 168";

// Builds a case whose only mistake is the --at value. The message has to repeat the rejected text
// in quotes; for 2012-02-30 10:00 it ends with got "2012-02-30 10:00". The program's name in front
// is left out, so these cases look for a part and not the whole.
ErrorCase BadAt(const char* name, const std::string& value) {
    return {name,
            "",
            {"--at", value, "--local", "SEA", "LHR"},
            2,
            kAtExpected + ", a real date and time of day, got \"" + value + "\""};
}
// The same for --shift, with a valid --at beside it. An empty value is a case of its own: it must
// be reported as a bad value and not as a missing one, which ShiftWithoutValue covers.
ErrorCase BadShift(const char* name, const std::string& value) {
    return {name, "", {"--at", kAt, "--shift", value}, 2, kShiftExpected + ", got \"" + value + "\""};
}

// Limits are tried just beyond the edge: a shift of 169 hours where 168, seven days, is the most,
// and minute 60. In ShiftPastTheYear9999, 23:45 already rounds up into the year 10000. In
// CityBeforeTheYear1, 05:00 in Adelaide is still the previous day in UTC and in London, and so
// before the year 1. Texts from the user are quoted with control bytes replaced, as in "?[2J".
INSTANTIATE_TEST_SUITE_P(
    Cli, Errors,
    ::testing::Values(
        // Unknown codes are named, never replaced by the first airport of the table.
        ErrorCase{"UnknownCode",
                  "",
                  {"--at", kAt, "--local", "SEA", "LHR", "XYZ"},
                  2,
                  "meridel-cli: unknown airport code \"XYZ\"\n",
                  true},
        ErrorCase{"PrefixOfACode", "", {"--at", kAt, "--local", "SEA", "LH"}, 2, "unknown airport code \"LH\""},
        ErrorCase{"CodeTooLong", "", {"--at", kAt, "--local", "SEA", "LHRX"}, 2, "unknown airport code \"LHRX\""},
        ErrorCase{"EmptyCode", "", {"--at", kAt, "--local", "SEA", ""}, 2, "unknown airport code \"\""},
        ErrorCase{"EveryUnknownCodeNamed",
                  "",
                  {"--at", kAt, "--local", "X#Y", "LHR", "X#Z"},
                  2,
                  "meridel-cli: unknown airport code \"X#Y\"\nmeridel-cli: unknown airport code \"X#Z\"\n",
                  true},
        ErrorCase{"UnknownLocalCityInSettings",
                  "[Settings]\nLocalCity=X#Y\n",
                  {"--at", kAt},
                  2,
                  "unknown airport code \"X#Y\" (LocalCity in "},
        ErrorCase{"UnknownCity2InSettings",
                  "[Settings]\nCity2=X#Z\n",
                  {"--at", kAt},
                  2,
                  "unknown airport code \"X#Z\" (City2 in "},
        ErrorCase{"TypedEscapeNotEchoedRaw",
                  "",
                  {"--at", kAt, "--local", "SEA", "\x1b[2J"},
                  2,
                  "unknown airport code \"?[2J\""},
        BadAt("AtNoSuchDay", "2012-02-30 10:00"), BadAt("AtNotALeapYear", "2011-02-29 10:00"),
        BadAt("AtHour24", "2012-07-01 24:00"), BadAt("AtMinute60", "2012-07-01 20:60"),
        BadAt("AtSecond60", "2012-07-01 20:00:60"), BadAt("AtShortFields", "2012-7-1 20:00"),
        BadAt("AtWithT", "2012-07-01T20:00"), BadAt("AtOneDigitFraction", "2012-07-01 20:00:00.5"),
        BadAt("AtDateOnly", "2012-07-01"), BadAt("AtYearZero", "0000-01-01 00:00"),
        BadAt("AtLeadingBlank", " 2012-07-01 20:00"), BadAt("AtEmpty", ""), BadShift("ShiftAboveAWeek", "169"),
        BadShift("ShiftBelowAWeek", "-169"), BadShift("ShiftFraction", "1.5"), BadShift("ShiftWord", "abc"),
        BadShift("ShiftSignOnly", "+"), BadShift("ShiftHex", "0x10"), BadShift("ShiftEmpty", ""),
        // The day count ends with the year 9999 and begins with the year 1.
        ErrorCase{"ShiftPastTheYear9999",
                  "",
                  {"--at", "9999-12-31 23:45", "--shift", "168"},
                  2,
                  "meridel-cli: the clocks would fall outside the years 1 to 9999\n",
                  true},
        ErrorCase{"CityBeforeTheYear1",
                  "",
                  {"--at", "0001-01-01 05:00", "--local", "ADL", "LHR"},
                  2,
                  "meridel-cli: the clocks would fall outside the years 1 to 9999\n",
                  true},
        ErrorCase{"ShiftWithoutValue", "", {"--at", kAt, "--shift"}, 2, "--shift needs a value"},
        ErrorCase{"UnknownOption", "", {"--bogus"}, 2, "unknown option \"--bogus\""},
        ErrorCase{"UnknownShortOption", "", {"-x", "LHR"}, 2, "unknown option \"-x\""},
        ErrorCase{"FlagWithValue", "", {"--json=yes"}, 2, "--json takes no value"},
        ErrorCase{"LimitZero",
                  "",
                  {"--find", "a", "--limit", "0"},
                  2,
                  "--limit: expected a whole number from 1 up, got \"0\""},
        ErrorCase{"LimitNegative", "", {"--find", "a", "--limit", "-1"}, 2, "--limit: expected a whole number"},
        ErrorCase{"LimitWithoutFind", "", {"--limit", "3"}, 2, "--limit goes with --find"},
        ErrorCase{"ListWithCodes", "", {"--list", "LHR"}, 2, "--list takes no airport codes"},
        ErrorCase{"FindWithJson", "", {"--find", "sea", "--json"}, 2, "--find takes no airport codes"},
        ErrorCase{"ListAndFind", "", {"--list", "--find", "sea"}, 2, "--list and --find cannot be combined"},
        ErrorCase{"UtcWithList", "", {"--list", "--utc"}, 2, "--list takes no airport codes"},
        ErrorCase{"UtcWithSun", "", {"--sun", "LHR", "--utc"}, 2, "--sun takes none of"},
        ErrorCase{"UtcWithValue", "", {"--utc=1"}, 2, "--utc takes no value"},
        ErrorCase{"ExactAndRules", "", {"--exact", "--rules"}, 2, "--exact and --rules cannot be combined"},
        ErrorCase{"AuditWithCodes", "", {"--audit", "LHR"}, 2, "--audit takes no airport codes"},
        ErrorCase{"AuditWithExact", "", {"--audit", "--exact"}, 2, "--audit takes no airport codes"},
        ErrorCase{"AuditYearZero", "", {"--audit=0"}, 2, "--audit: expected a year from 1 to 9998, got \"0\""},
        // The core's fatal checks: the desktop program's own message, exactly, and exit 1.
        ErrorCase{"BadUserAirportCode",
                  "[airports]\n=AB, City, X, 1, N\n",
                  {"--at", kAt},
                  1,
                  "In INI file, bad airport code: AB, City, X, 1, N\n",
                  true},
        ErrorCase{"BadUserAirportLine", "[airports]\n=ZZY,\n", {"--at", kAt}, 1, "in INI file, bad line: ZZY,\n", true},
        ErrorCase{"BadUserAirportStopsTheList",
                  "[airports]\n=AB, City, X, 1, N\n",
                  {"--list"},
                  1,
                  "In INI file, bad airport code: AB, City, X, 1, N\n",
                  true},
        ErrorCase{"UnknownRule",
                  "[airports]\n=ZZA,Test,US,-8,abc\n",
                  {"--at", kAt, "--local", "SEA", "ZZA"},
                  1,
                  "DLS Rule ABC not found\n",
                  true},
        ErrorCase{"UnknownRuleNoHalfJson",
                  "[airports]\n=ZZA,Test,US,-8,abc\n",
                  {"--json", "--at", kAt, "--local", "SEA", "LHR", "ZZA"},
                  1,
                  "DLS Rule ABC not found\n",
                  true},
        // The local airport's rule is looked at for every row: still one message.
        ErrorCase{"UnknownRuleOfTheLocalAirport",
                  "[airports]\n=ZZA,Test,US,-8,abc\n",
                  {"--at", kAt, "--local", "ZZA", "LHR", "KTM"},
                  1,
                  "DLS Rule ABC not found\n",
                  true}),
    [](const ::testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

// The JSON carries utc in every object already: --utc adds nothing to it.
TEST_F(CliTest, UtcLeavesTheJsonAsItIs) {
    const std::vector<std::string> args = {"--json", "--at", "2012-07-01 20:00", "--local", "SEA", "LHR"};
    std::vector<std::string> withUtc = args;
    withUtc.push_back("--utc");
    const RunResult plain = Run(args), utc = Run(withUtc);
    ASSERT_EQ(utc.exitCode, 0) << utc.err;
    // Makes sure the field is really there before the two outputs are compared; otherwise two
    // outputs that both lacked it would pass as equal.
    EXPECT_NE(plain.out.find("\"utc\": \"2012-07-02T03:00:00Z\""), std::string::npos) << plain.out;
    EXPECT_EQ(utc.out, plain.out);
}

// Every JSON object ends with the zone the clock followed: the PC's own for the local clock.
TEST_F(CliTest, JsonNamesTheZoneEachClockFollowed) {
    // ZZZ has an offset and a rule but no entry in the zone database, so its "zone" stays empty
    // although --exact is given.
    WriteIni("[airports]\n=ZZZ,Test,US,-8,US\n");
    const RunResult r =
        Run({"--exact", "--json", "--at", "2026-01-15 12:00", "--local", "LHR", "DUB", "ZZZ"}, "Europe/Dublin");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The PC is set to Dublin while the local airport is London, so the first row names
    // Europe/Dublin: the local clock is the PC's. At noon UTC in January both stand at 12:00, and
    // ZZZ at -8 shows 4:00 AM.
    EXPECT_EQ(
        JsonElements(r.out),
        (std::vector<std::string>{
            R"({"code": "LHR", "icao": "EGLL", "city": "London", "date": "01-15-2026", "time": "12:00 PM", "dst": false, )"
            R"("saving_minutes": 0, "hint": "Daylight Savings begins on 3-29-2026. Ends on 10-25-2026. ", )"
            R"("utc": "2026-01-15T12:00:00Z", "zone": "Europe/Dublin"})",
            R"({"code": "DUB", "icao": "EIDW", "city": "Dublin", "date": "01-15-2026", "time": "12:00 PM", "dst": false, )"
            R"("saving_minutes": 0, "hint": "Daylight Savings begins on 3-29-2026. Ends on 10-25-2026. ", )"
            R"("utc": "2026-01-15T12:00:00Z", "zone": "Europe/Dublin"})",
            // A user airport has no zone: its rule decides.
            R"({"code": "ZZZ", "icao": "", "city": "Test", "date": "01-15-2026", "time": "4:00 AM", "dst": false, )"
            R"("saving_minutes": 0, "hint": "Daylight Savings begins on 3-8-2026. Ends on 11-1-2026. ", )"
            R"("utc": "2026-01-15T12:00:00Z", "zone": ""})"}));
}

// The audit compares at run time; Tel Aviv keeps its row of the table and no rule expresses
// Israel's Friday begin. Every correction offered is an entry the settings file accepts.
TEST_F(CliTest, AuditListsTheRowsOffThisYear) {
    // The year is given so that the result doesn't change with the date of the test run. It is
    // compared with the tests' own zone files and not with the database of the system.
    const RunResult r = Run({"--audit", "2026"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "TLV  212 days  Asia/Jerusalem  (no rule of the table expresses this zone)"),
              lines.end())
        << r.out;
    // Collects the corrections into a settings file. A correction starts after two blanks with an
    // equals sign; skipping the two blanks with at + 2 leaves the entry from its "=" on, the form
    // used in the [airports] section. Rows without a correction, such as Tel Aviv's, are passed
    // over.
    std::string airports = "[airports]\n";
    for (const auto& line : lines)
        if (const auto at = line.find("  ="); at != std::string::npos)
            airports += line.substr(at + 2) + "\n";
    // Only the rows whose zone the tests' folder holds are compared.
    EXPECT_NE(r.err.find(std::to_string(lines.size()) + " of "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" built-in airports show other clocks than this PC's time-zone database in 2026"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" not compared: the database has no dates for their zone"), std::string::npos) << r.err;
    // The whole set of corrections as the user's airports: the table loads without a complaint.
    WriteIni(airports);
    // Loading happens before listing, and a bad airport entry ends the program with exit 1. A
    // quiet --list therefore proves that the whole set was accepted.
    const RunResult list = Run({"--list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.err, "");
}

// ---------------------------------------------------------------------------------------------
// The settings file is the desktop program's: read, never written.

TEST_F(CliTest, SettingsFileIsNeverWritten) {
    // The file is untidy on purpose: a comment, small letters in section and key names, blanks
    // around an equals sign, a blank line, a section of other data and no line end after the last
    // line. A program that loaded and saved it would hardly reproduce these bytes.
    WriteIni("; kept as the user wrote it\r\n[settings]\r\nlocalcity=jfk\r\nCity1=LHR\r\nCity2 = ADL\r\n"
             "MainTop=-40\r\n\r\n[airports]\r\nZZZ,Test,US,-8,US\r\n[dlsrules]\r\nx=1");
    // Covers the whole configuration folder and not just the file, so a backup, lock or temporary
    // file left beside it would be noticed too.
    const auto before = Snapshot(ConfigDir());
    // The runs include two that fail, the unknown code XYZ and the unreadable --at value, because
    // an error path must not touch the file either. Their exit codes don't matter here and are not
    // checked.
    const std::vector<std::vector<std::string>> runs{
        {}, {"--json"}, {"--at", kAt, "--shift", "3", "SEA"}, {"--list"}, {"--find", "zzz"}, {"XYZ"}, {"--at", "bad"}};
    for (const auto& args : runs) {
        const RunResult r = Run(args);
        EXPECT_EQ(Snapshot(ConfigDir()), before) << "after meridel-cli with " << args.size() << " arguments";
    }
    // The file was read: its local airport and cities are the ones shown.
    const RunResult r = Run({"--at", kAt});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Ten characters reach to the end of the code column: five for LOCAL, two blanks and three for
    // the code. The small letters of jfk are shown as the file has them. Row 2 is City2, which was
    // written with blanks around its equals sign.
    EXPECT_EQ(Lines(r.out).at(0).substr(0, 10), "LOCAL  jfk");
    EXPECT_EQ(Lines(r.out).at(2).substr(0, 10), "       ADL");
}

// A settings file that is there but cannot be read is an error, not a first run: the clocks of
// the defaults would be wrong without a word.
struct UnreadableCase {
    // Chooses what is put in the place of the settings file, so a new kind of obstacle needs both
    // a name here and a branch in the test body. The names starting with Folder share one branch.
    const char* name;
    std::vector<std::string> args;
    // The text after the path in the message. Most cases take it from strerror, so it follows the
    // C library's wording; the FIFO has a text of the program's own.
    std::string reason;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { PrintCase(c, os); }
class UnreadableSettings : public CliTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Puts something that isn't a readable file at the path of the settings and expects a refusal in
// each mode tried. A missing file would have given the first-run defaults instead.
TEST_P(UnreadableSettings, ExitOneNamingThePathAndTheReason) {
    const UnreadableCase& c = GetParam();
    fs::create_directories(IniPath().parent_path());
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // Folder.
    if (std::string(c.name).rfind("Folder", 0) == 0)
        fs::create_directories(IniPath() / "inside");
    else if (std::string(c.name) == "Fifo")
        ASSERT_EQ(mkfifo(IniPath().c_str(), 0600), 0);
    else if (std::string(c.name) == "LinkLoop") {
        // meridel.ini points to loop.ini and loop.ini back to meridel.ini. Opening either one
        // fails with ELOOP, although the directory entry exists and so the file can't be taken for
        // missing.
        fs::create_symlink("loop.ini", IniPath());
        fs::create_symlink("meridel.ini", IniPath().parent_path() / "loop.ini");
    }
    // Works for the FIFO and the link loop as well, since Snapshot neither opens the one nor
    // follows the other.
    const auto before = Snapshot(ConfigDir());
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
    EXPECT_EQ(r.err, "meridel-cli: cannot read the settings file " + IniPath().string() + ": " + c.reason + "\n");
    EXPECT_EQ(Snapshot(ConfigDir()), before);
}

// The folder is tried with the clocks, --list and --find, because the last two print airports and
// might seem not to need the settings: they do, for the user's own [airports]. An ordinary open of
// the FIFO would wait for a writer, which Spawn's alarm would turn into exit code 142 instead of
// the expected 1.
INSTANTIATE_TEST_SUITE_P(Cli, UnreadableSettings,
                         ::testing::Values(UnreadableCase{"Folder", {"--at", kAt}, std::strerror(EISDIR)},
                                           UnreadableCase{"FolderWithList", {"--list"}, std::strerror(EISDIR)},
                                           UnreadableCase{"FolderWithFind", {"--find", "sea"}, std::strerror(EISDIR)},
                                           UnreadableCase{"Fifo", {"--at", kAt}, "Not a regular file (a FIFO)"},
                                           UnreadableCase{"LinkLoop", {"--at", kAt}, std::strerror(ELOOP)}),
                         [](const ::testing::TestParamInfo<UnreadableCase>& p) { return std::string(p.param.name); });

// A run without arguments uses the present time, so its output can't be compared; the test looks
// at the traces it leaves. Both folders must stay empty, which also rules out an empty meridel
// folder.
TEST_F(CliTest, NoSettingsFileIsCreated) {
    const RunResult r = Run({}, "EST5EDT");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_empty(ConfigDir()));
    EXPECT_TRUE(fs::is_empty(root_ / "home"));
}

TEST_F(CliTest, VersionAndHelp) {
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version macro is a string literal that the compiler joins with the texts on either side,
    // so the whole line is compared.
    EXPECT_EQ(version.out, "meridel-cli " MERIDEL_VERSION_TEXT "\n");

    const RunResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: meridel-cli", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Flight times.

namespace {

// Any two of departure, arrival and duration give the third. Both pairs tried here must print the
// same text, which also shows that the flight time is measured in real time and not as the
// difference of the two local clocks: 21:00 to 09:05 looks like 12:05 and is 7:05.
TEST_F(CliTest, FlightGivesTheThirdValueInTheSettingsFormats) {
    WriteIni("[Settings]\r\nDateFormat=dd-mm-yyyy\r\nTimeFormat=hh:nn\r\n");
    // New York on EDT; London changes to BST during the night of the flight.
    const RunResult r = Run({"--flight", "JFK", "LHR", "--depart", "2026-03-28 21:00", "--duration", "7:05"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Departure  JFK  28-03-2026  21:00  DST  New York\n"
                     "Flight time     7:05\n"
                     "Arrival    LHR  29-03-2026  09:05  DST  London  (+1 day)\n");
    // The same flight from its two ends: the flight time.
    const RunResult back =
        Run({"--flight", "JFK", "LHR", "--arrive", "2026-03-29 09:05", "--depart", "2026-03-28 21:00"});
    EXPECT_EQ(back.out, r.out);
}

// Pilots log UTC: --utc adds each end's time there. New York is on EDT (UTC-4) and London
// changes to BST (UTC+1) at 01:00 UTC on 29 March, during the flight: 21:00 EDT is 01:00 UTC
// the next day, and 7:05 later is 08:05 UTC, 09:05 BST.
TEST_F(CliTest, FlightWithUtcAddsTheZuluTimes) {
    WriteIni("[Settings]\r\nDateFormat=dd-mm-yyyy\r\nTimeFormat=hh:nn\r\n");
    const std::vector<std::string> flight{"--flight",         "JFK",        "LHR", "--depart",
                                          "2026-03-28 21:00", "--duration", "7:05"};
    std::vector<std::string> args = flight;
    args.push_back("--utc");
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Departure  JFK  28-03-2026  21:00  DST  0100Z  New York\n"
                     "Flight time     7:05\n"
                     "Arrival    LHR  29-03-2026  09:05  DST  0805Z  London  (+1 day)\n");
    // Westward before London's change and at midnight UTC; an end without saving keeps its column.
    const RunResult back =
        Run({"--flight", "EGLL", "KJFK", "--depart", "2026-03-28 23:59", "--duration", "0:01", "--utc"});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(Lines(back.out).front(), "Departure  LHR  28-03-2026  23:59       2359Z  London");
    EXPECT_EQ(Lines(back.out).back(), "Arrival    JFK  28-03-2026  20:00  DST  0000Z  New York");
    // The JSON already carries each end's UTC: --utc leaves it as it is.
    std::vector<std::string> json = flight, jsonUtc = args;
    json.push_back("--json");
    jsonUtc.push_back("--json");
    const RunResult plain = Run(json), utc = Run(jsonUtc);
    EXPECT_EQ(utc.out, plain.out);
    EXPECT_NE(utc.out.find(R"("utc": "2026-03-29T01:00:00Z")"), std::string::npos) << utc.out;
}

// Auckland at +12 in winter: 00:30 on the 11th is 12:30 UTC on the 10th. 8:45, or 525 minutes,
// later it is 21:15 UTC, which is 11:15 in Honolulu at -10. The arrival's local date is the day
// before the departure's, hence a day_change of -1.
TEST_F(CliTest, FlightJsonHasItsFieldsInOrder) {
    const RunResult r = Run({"--flight", "AKL", "HNL", "--depart", "2026-06-11 00:30", "--duration", "8:45", "--json",
                             "--rules", "--date-format", "yyyy-mm-dd", "--time-format", "hh:nn"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One object (the canonical form reads arrays, so it is handed one inside an array).
    EXPECT_EQ(
        JsonElements("[" + r.out + "]"),
        std::vector<std::string>{
            R"({"from": {"code": "AKL", "icao": "NZAA", "city": "Auckland", "zone": "", "note": ""}, )"
            R"("to": {"code": "HNL", "icao": "PHNL", "city": "Honolulu", "zone": "", "note": ""}, )"
            R"("departure": {"date": "2026-06-11", "time": "00:30", "dst": false, "utc": "2026-06-10T12:30:00Z"}, )"
            R"("arrival": {"date": "2026-06-10", "time": "11:15", "dst": false, "utc": "2026-06-10T21:15:00Z"}, )"
            R"("duration_minutes": 525, "day_change": -1, "ambiguous": false})"});
    // Without --rules each end names the zone it followed, whatever the settings say.
    WriteIni("[Settings]\r\nExactZones=0\r\n");
    // Runs once as it is and once with --exact. ExactZones=0 in the settings affects the clocks,
    // not the flights, so both runs must name the two zones.
    for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"--exact"}}) {
        std::vector<std::string> args{"--flight",         "AKL",        "HNL",  "--depart",
                                      "2026-06-11 00:30", "--duration", "8:45", "--json"};
        args.insert(args.end(), more.begin(), more.end());
        const RunResult zones = Run(args);
        EXPECT_NE(zones.out.find(R"("zone": "Pacific/Auckland", "note": "")"), std::string::npos) << zones.out;
        EXPECT_NE(zones.out.find(R"("zone": "Pacific/Honolulu", "note": "")"), std::string::npos) << zones.out;
    }
}

// Hong Kong to Sydney overnight, 20:35 HKT to 07:50 AEST (12:35 to 21:50 UTC): 8:05 of night by
// civil twilight (PyEphem along the same great circle: 485.3 minutes). Sunset at Hong Kong is
// about 19:10, so the take-off counts for currency too; the landing is after Sydney's dawn.
TEST_F(CliTest, FlightNightAddsItsLines) {
    WriteIni("[Settings]\r\nDateFormat=dd-mm-yyyy\r\nTimeFormat=hh:nn\r\n");
    // The plain flight is kept apart so that its output can serve as the base for the expected
    // text; args is a copy that gains the --night option.
    const std::vector<std::string> flight{"--flight",        "VHHH", "YSSY", "--depart", "2026-06-15 20:35", "--arrive",
                                          "2026-06-16 07:50"};
    const RunResult plain = Run(flight);
    std::vector<std::string> args = flight;
    args.push_back("--night");
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The night's lines come after the flight's, before any note.
    std::vector<std::string> expected = Lines(plain.out);
    // The insertion below needs the three lines for departure, flight time and arrival to exist.
    // Without this check a failed plain run would move the iterator past the end.
    ASSERT_GE(expected.size(), 3u);
    expected.insert(expected.begin() + 3, {"Night 8:05 (FAA: civil twilight)",
                                           "Take-off at night (FAA: civil twilight): yes; for FAA night currency: yes",
                                           "Landing at night (FAA: civil twilight): no; for FAA night currency: no"});
    EXPECT_EQ(Lines(r.out), expected);
    // Named rules, in any letter case; the uk rule's night ends 30 minutes before sunrise under
    // the aircraft, earlier than civil dawn.
    args.back() = "--night=EASA";
    EXPECT_EQ(Lines(Run(args).out).at(3), "Night 8:05 (EASA: civil twilight)");
    args.back() = "--night=uk";
    // The same flight under another definition of night gives 8:01 instead of 8:05. The line
    // stands at index 3, right after the three lines of the flight.
    EXPECT_EQ(Lines(Run(args).out).at(3), "Night 8:01 (UK: 30 minutes after sunset to 30 minutes before sunrise)");
}

TEST_F(CliTest, FlightNightJson) {
    const RunResult r = Run({"--flight", "HKG", "SYD", "--depart", "2026-06-15 20:35", "--arrive", "2026-06-16 07:50",
                             "--json", "--night=uk"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The stretch runs from 12:35:00 to 20:36:14 UTC. That is 8 hours, 1 minute and 14 seconds, so
    // 481 whole minutes, the same as the 8:01 of the text output.
    const std::string tail = R"("ambiguous": false, "night": {"rule": "uk", "minutes": 481, "stretches": )"
                             R"([{"start_utc": "2026-06-15T12:35:00Z", "end_utc": "2026-06-15T20:36:14Z"}], )"
                             R"("takeoff_night": true, "landing_night": false, "takeoff_currency": true, )"
                             R"("landing_currency": false}})"
                             "\n";
    // The subtraction in the next line is unsigned. Output shorter than the tail would wrap to a
    // huge position and make substr throw, so the length is checked first.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    // Without --night the object ends as before.
    const RunResult plain =
        Run({"--flight", "HKG", "SYD", "--depart", "2026-06-15 20:35", "--arrive", "2026-06-16 07:50", "--json"});
    // Searches for the bare word, which rules out both the object "night" and the field
    // "night_reason".
    EXPECT_EQ(plain.out.find("night"), std::string::npos);

    // An airport of the user's own has no position: no night, and why, but the flight stands.
    WriteIni("[airports]\n=ZZZ,Test,US,-8,US\n");
    const std::vector<std::string> own{"--flight",         "JFK",        "ZZZ",  "--depart",
                                       "2026-07-01 10:00", "--duration", "6:00", "--night"};
    const RunResult text = Run(own);
    // A night that can't be computed is no error: the exit code stays 0 and the flight's own lines
    // are printed, with the explanation in the place of the night lines.
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(Lines(text.out).at(3),
              "No night time: ZZZ is an airport of your own, and Meridel knows no position for it");
    std::vector<std::string> ownJson = own;
    ownJson.push_back("--json");
    const RunResult json = Run(ownJson);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find(R"("ambiguous": false, "night": null, "night_reason": "No night time: ZZZ is an )"
                            R"(airport of your own, and Meridel knows no position for it"})"),
              std::string::npos)
        << json.out;
}

// On 1 November the clock in New York shows 01:30 first at UTC-4 and then at UTC-5, so the
// departure is 05:30 or 06:30 UTC. Seven hours later London, on winter time, shows 12:30 PM or
// 1:30 PM. Without --later the first reading is taken, and the note appears in both rounds.
TEST_F(CliTest, FlightNamesBothReadingsOfARepeatedTime) {
    for (const bool later : {false, true}) {
        std::vector<std::string> args{"--flight", "JFK", "LHR", "--depart", "2026-11-01 01:30", "--duration", "7:00"};
        if (later)
            args.push_back("--later");
        const RunResult r = Run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Note: 2026-11-01 01:30 happens twice at JFK (the clocks go back): first at "
                             "2026-11-01 05:30 UTC, again at 2026-11-01 06:30 UTC; the " +
                             std::string(later ? "second" : "first") + " is used."),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(later ? "1:30 PM" : "12:30 PM"), std::string::npos) << r.out;
        // The choice made with --later does not remove the ambiguity: the JSON flag is true for
        // both readings.
        args.push_back("--json");
        EXPECT_NE(Run(args).out.find(R"("ambiguous": true)"), std::string::npos);
    }
}

} // namespace

// A second set of cases for the Errors suite, told apart by the prefix Flight.
// ArrivesBeforeItLeaves looks right by the local clocks, 10:00 to 12:00, but noon in London is
// 07:00 in New York. ComputedOverRange spans six days and two hours on the clocks, 141 hours after
// the five hours of zone difference, above the limit of 99:59. ArrivalInTheGap shows that 02:00
// itself already belongs to the missing hour.
INSTANTIATE_TEST_SUITE_P(
    Flight, Errors,
    ::testing::Values(
        ErrorCase{"InTheSpringGap",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-03-08 02:30", "--duration", "7:05"},
                  2,
                  "meridel-cli: 2026-03-08 02:30 does not exist at JFK: the clocks go from 02:00 straight to 03:00 "
                  "that day.\n",
                  true},
        ErrorCase{"ArrivalInTheGap",
                  "",
                  {"--flight", "LHR", "JFK", "--arrive", "2026-03-08 02:00", "--duration", "8:00"},
                  2,
                  "does not exist at JFK"},
        ErrorCase{"OneValue",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-03-01 10:00"},
                  2,
                  "--flight needs exactly two of --depart, --arrive and --duration"},
        ErrorCase{"ThreeValues",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-03-01 10:00", "--arrive", "2026-03-01 20:00",
                   "--duration", "5:00"},
                  2,
                  "--flight needs exactly two of"},
        ErrorCase{"OneCode",
                  "",
                  {"--flight", "JFK", "--depart", "2026-03-01 10:00", "--duration", "5:00"},
                  2,
                  "--flight needs two airport codes, FROM and TO"},
        ErrorCase{"UnknownCode",
                  "",
                  {"--flight", "JFK", "QQQ", "--depart", "2026-03-01 10:00", "--duration", "5:00"},
                  2,
                  "meridel-cli: unknown airport code \"QQQ\"\n",
                  true},
        ErrorCase{"NoSuchDate",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-02-29 10:00", "--duration", "5:00"},
                  2,
                  R"(--depart: expected "YYYY-MM-DD HH:MM", a real date and time of day, got "2026-02-29 10:00")"},
        ErrorCase{"DurationTooLong",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-03-01 10:00", "--duration", "100:00"},
                  2,
                  "--duration: expected hours and minutes as H:MM, from 0:00 to 99:59, got \"100:00\""},
        ErrorCase{"ArrivesBeforeItLeaves",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-03-01 10:00", "--arrive", "2026-03-01 12:00"},
                  2,
                  "the arrival comes before the departure"},
        ErrorCase{"ComputedOverRange",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-03-01 10:00", "--arrive", "2026-03-07 12:00"},
                  2,
                  "the flight would take more than 99:59"},
        ErrorCase{"ValuesWithoutFlight",
                  "",
                  {"--depart", "2026-03-01 10:00"},
                  2,
                  "--depart, --arrive, --duration, --later and --night go with --flight"},
        ErrorCase{"NightWithoutFlight",
                  "",
                  {"JFK", "--night"},
                  2,
                  "--depart, --arrive, --duration, --later and --night go with --flight"},
        ErrorCase{"NightUnknownRule",
                  "",
                  {"--flight", "JFK", "LHR", "--depart", "2026-03-01 10:00", "--duration", "5:00", "--night=icao"},
                  2,
                  "--night: expected faa, easa or uk, got \"icao\""},
        ErrorCase{"FlightWithAt",
                  "",
                  {"--flight", "JFK", "LHR", "--at", "2026-03-01 10:00", "--depart", "2026-03-01 10:00", "--duration",
                   "5:00"},
                  2,
                  "--flight takes none of"},
        // The clocks' refusal, in their words.
        ErrorCase{"ArrivesAfter9999",
                  "",
                  {"--flight", "LHR", "JFK", "--depart", "9999-12-31 23:59", "--duration", "99:59"},
                  2,
                  "meridel-cli: the flight times would fall outside the years 1 to 9999\n",
                  true},
        ErrorCase{"LeavesBeforeTheYear1ByUtc",
                  "",
                  {"--flight", "SYD", "LHR", "--depart", "0001-01-01 05:00", "--duration", "1:00"},
                  2,
                  "meridel-cli: the flight times would fall outside the years 1 to 9999\n",
                  true},
        ErrorCase{"UserAirportWithAHugeOffset",
                  "[airports]\n=ZZZ,Test,X,100000000000000000000,N\n",
                  {"--flight", "ZZZ", "LHR", "--depart", "2026-03-01 10:00", "--duration", "5:00"},
                  2,
                  "meridel-cli: the flight times would fall outside the years 1 to 9999\n",
                  true}),
    [](const ::testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// Sun times. The cases hold whatever offset the PC's time-zone database gives the airports:
// which events happen, the words for those that do not, and the day's length where the sun
// stays up or down (the times themselves are compared with PyEphem by compare_ephem.py, and
// worked by hand in the core's tests).

namespace {

TEST_F(CliTest, SunSaysWhatDoesNotHappen) {
    // On 21 June the sun stays above the horizon at Tromso all day. Each missing event still has
    // its line, with the reason in place of a time, so the output keeps its six lines.
    const RunResult june = Run({"--sun", "TOS", "2026-06-21"});
    ASSERT_EQ(june.exitCode, 0) << june.err;
    EXPECT_EQ(june.err, "");
    const std::vector<std::string> midnightSun = Lines(june.out);
    ASSERT_EQ(midnightSun.size(), 6u) << june.out;
    // Only the start of the heading is compared. The rest of it depends on the offset that the
    // zone database gives the airport.
    EXPECT_EQ(midnightSun[0].rfind("TOS  Tromso  06-21-2026  ", 0), 0u) << midnightSun[0];
    EXPECT_EQ(
        std::vector<std::string>(midnightSun.begin() + 1, midnightSun.end()),
        (std::vector<std::string>{"Dawn        none: it does not get dark", "Sunrise     none: the sun does not set",
                                  "Sunset      none: the sun does not set", "Dusk        none: it does not get dark",
                                  "Day length  24:00"}));

    // December: twilight around noon, no sunrise. The settings' formats apply.
    WriteIni("[Settings]\r\nDateFormat=yyyy-mm-dd\r\nTimeFormat=hh:nn\r\n");
    const std::vector<std::string> december = Lines(Run({"--sun", "tos", "2026-12-21"}).out);
    ASSERT_EQ(december.size(), 6u);
    EXPECT_EQ(december[0].rfind("TOS  Tromso  2026-12-21  ", 0), 0u) << december[0];
    // The clock times depend on the airport's offset, so a pattern checks their form and rough
    // position: dawn before 20:00 and dusk from 10:00 on, both on the 24-hour clock set above.
    EXPECT_TRUE(std::regex_match(december[1], std::regex("Dawn        [01][0-9]:[0-5][0-9]"))) << december[1];
    EXPECT_EQ(december[2], "Sunrise     none: the sun does not rise");
    EXPECT_EQ(december[3], "Sunset      none: the sun does not rise");
    EXPECT_TRUE(std::regex_match(december[4], std::regex("Dusk        1[0-9]:[0-5][0-9]"))) << december[4];
    EXPECT_EQ(december[5], "Day length  0:00");

    // Longyearbyen's polar night has no twilight either.
    const std::vector<std::string> night = Lines(Run({"--sun", "LYR", "2026-12-21"}).out);
    ASSERT_EQ(night.size(), 6u);
    // The reason for a missing dawn tells the two extremes apart: in June it does not get dark,
    // here it stays dark. Sunrise alone couldn't show whether there is any twilight.
    EXPECT_EQ(night[1], "Dawn        none: it stays dark");
    EXPECT_EQ(night[4], "Dusk        none: it stays dark");
}

TEST_F(CliTest, SunJsonHasItsFieldsInOrder) {
    const RunResult june = Run({"--sun", "TOS", "2026-06-21", "--json"});
    ASSERT_EQ(june.exitCode, 0) << june.err;
    // --sun gives one object, so brackets are put around it to suit the helper, which takes arrays
    // only. 1440 minutes is the whole day.
    EXPECT_EQ(JsonElements("[" + june.out + "]"),
              std::vector<std::string>{
                  R"({"code": "TOS", "icao": "ENTC", "city": "Tromso", "zone": "Europe/Oslo", "date": "2026-06-21", )"
                  R"("dawn": null, "sunrise": null, "sunset": null, "dusk": null, )"
                  R"("day_minutes": 1440, "all_day": "day"})"});
    const std::vector<std::string> december =
        JsonElements("[" + Run({"--sun", "TOS", "2026-12-21", "--json"}).out + "]");
    ASSERT_EQ(december.size(), 1u);
    // Sunrise is null and the day has 0 minutes, yet all_day is null too, because dawn and dusk
    // exist. Compare Longyearbyen below, where the value is "night". The pattern skips the fields
    // between code and date.
    EXPECT_TRUE(std::regex_match(december[0],
                                 std::regex(R"(\{"code": "TOS", .*"date": "2026-12-21", "dawn": "[01]\d:[0-5]\d", )"
                                            R"("sunrise": null, "sunset": null, "dusk": "1\d:[0-5]\d", )"
                                            R"("day_minutes": 0, "all_day": null\})")))
        << december[0];
    // Quito on the equinox: 12 hours and 7 minutes of day, whatever its clock.
    EXPECT_NE(Run({"--sun", "UIO", "2026-03-20", "--json"}).out.find(R"("day_minutes": 727, "all_day": null})"),
              std::string::npos);
    // Longyearbyen in December: night all day.
    EXPECT_NE(Run({"--sun", "LYR", "2026-12-21", "--json"}).out.find(R"("day_minutes": 0, "all_day": "night"})"),
              std::string::npos);
}

// Without a date: today at the airport. Greenwich keeps UTC.
TEST_F(CliTest, SunIsForTodayAtTheAirport) {
    // Formats the present date in UTC as YYYY-MM-DD. system_clock counts from the Unix epoch in
    // UTC, and floor to days drops the time of day.
    const auto today = [] {
        const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                      static_cast<unsigned>(d.day()));
        return std::string(buf);
    };
    const std::string before = today();
    // The PC is put in Los Angeles, which for several hours of each day still has yesterday's date
    // in UTC terms. If the program used the PC's date, the test would fail during those hours.
    const RunResult r = Run({"--sun", "GMT", "--json"}, "America/Los_Angeles");
    const std::string after = today();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The date is taken before and after the run, since midnight UTC may pass while the program
    // works. Either of the two is a right answer.
    const bool either = r.out.find("\"date\": \"" + before + "\"") != std::string::npos ||
                        r.out.find("\"date\": \"" + after + "\"") != std::string::npos;
    EXPECT_TRUE(either) << r.out;
}

// The ends of the calendar give sun times, not a crash.
TEST_F(CliTest, SunAtTheEndsOfTheCalendar) {
    // The first and the last date that --sun accepts. The year 9999 is refused, as the YearBeyond
    // case below shows, so 9998-12-31 is the upper end.
    for (const char* date : {"0001-01-01", "9998-12-31"}) {
        const RunResult r = Run({"--sun", "LHR", date, "--json"});
        EXPECT_EQ(r.exitCode, 0) << date << ": " << r.err;
        EXPECT_EQ(JsonElements("[" + r.out + "]").size(), 1u) << r.out;
    }
}

} // namespace

// A third set for the Errors suite. In the OwnAirport cases the code is known but has no position,
// so the refusal differs from that for an unknown code. That holds even for LHR when the user has
// redefined it.
INSTANTIATE_TEST_SUITE_P(
    Sun, Errors,
    ::testing::Values(
        ErrorCase{"UnknownCode", "", {"--sun", "XYZ"}, 2, "meridel-cli: unknown airport code \"XYZ\"\n", true},
        ErrorCase{"OwnAirport",
                  "[airports]\n=ZZA,Test,US,-8,US\n",
                  {"--sun", "ZZA", "2026-06-21"},
                  2,
                  "meridel-cli: ZZA is an airport of your own (in "},
        // An entry of the user's that takes a built-in code carries nothing of the built-in row.
        ErrorCase{"OwnAirportWithABuiltInCode",
                  "[airports]\n=LHR,London,UK,0,EU\n",
                  {"--sun", "LHR", "--json"},
                  2,
                  "and Meridel knows no position for it"},
        ErrorCase{"NoSuchDay",
                  "",
                  {"--sun", "LHR", "2026-02-30"},
                  2,
                  "meridel-cli: --sun: expected a date written YYYY-MM-DD, a real date of the years 1 to 9998, got "
                  "\"2026-02-30\"\n",
                  true},
        ErrorCase{"DateWithTime", "", {"--sun", "LHR", "2026-06-21 12:00"}, 2, "--sun: expected a date"},
        ErrorCase{"YearBeyond", "", {"--sun", "LHR", "9999-01-01"}, 2, "--sun: expected a date"},
        ErrorCase{"TwoDates",
                  "",
                  {"--sun", "LHR", "2026-06-21", "2026-06-22"},
                  2,
                  "--sun takes one airport code and at most one date"},
        ErrorCase{"WithoutCode", "", {"--sun"}, 2, "--sun needs a value"},
        ErrorCase{"WithLocal", "", {"--sun", "LHR", "--local", "JFK"}, 2, "--sun takes none of"},
        ErrorCase{"WithFlight", "", {"--flight", "JFK", "LHR", "--sun", "LHR"}, 2, "--sun takes none of"}),
    [](const ::testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

// The zone database: where an end follows its rule the output says why; nothing the database
// holds stops the program.

namespace {

TEST_F(CliTest, FlightSaysWhereAnEndFollowsItsRule) {
    WriteIni("[airports]\n=ZZZ,Test,US,-8,US\n");
    // 10:00 in New York is 14:00 UTC and the flight lands at 20:00 UTC. ZZZ is at -8 with one hour
    // of saving by the US rule, so its clock shows 1:00 PM.
    const std::vector<std::string> flight{"--flight",         "JFK",        "ZZZ", "--depart",
                                          "2026-07-01 10:00", "--duration", "6:00"};
    const RunResult own = Run(flight);
    ASSERT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(own.out, "Departure  JFK  07-01-2026  10:00 AM  DST  New York\n"
                       "Flight time     6:00\n"
                       "Arrival    ZZZ  07-01-2026   1:00 PM  DST  Test\n"
                       "Note: ZZZ is your own airport: it follows its rule (US).\n");

    std::vector<std::string> rules = flight;
    rules.push_back("--rules");
    // With --rules both ends follow their rules by request. One note says so for both, in place of
    // the note about the user's airport.
    EXPECT_EQ(Lines(Run(rules).out).back(), "Note: both airports follow their rules (--rules).");

    // no-zones is never created, so TZDIR points to a folder that isn't there. The flight must
    // still be computed, on the rules, and the missing database costs a note but not the exit
    // code.
    const RunResult none = Run({"--flight", "JFK", "LHR", "--depart", "2026-07-01 10:00", "--duration", "7:00"}, "UTC0",
                               (root_ / "no-zones").string());
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(Lines(none.out).at(3),
              "Note: This PC has no time-zone database: JFK and LHR follow their rules (US, EU).");
    // In JSON each end has its own note.
    const RunResult json =
        Run({"--flight", "JFK", "LHR", "--depart", "2026-07-01 10:00", "--duration", "7:00", "--json"}, "UTC0",
            (root_ / "no-zones").string());
    EXPECT_NE(json.out.find(R"("zone": "", "note": "This PC has no time-zone database: LHR follows its rule (EU)."})"),
              std::string::npos)
        << json.out;
}

// The PC's own clock in exact mode is the C library's reading of TZ; its zone is named only when
// the C library reads the database's file of it.
TEST_F(CliTest, ExactLocalClockIsTheCLibrarys) {
    // One TZ value, the UTC that 12:00 local time then means, and the zone name to expect. An
    // empty zone means that the clock works but has no database name to show, as with the POSIX
    // rule string in the last row.
    struct Row {
        std::string tz, utc, zone;
    } rows[] = {
        {"Asia/Tokyo", "2026-07-01T03:00:00Z", "Asia/Tokyo"},
        {":Asia/Tokyo", "2026-07-01T03:00:00Z", "Asia/Tokyo"},
        {std::string(MERIDEL_TEST_TZDIR) + "/Asia/Tokyo", "2026-07-01T03:00:00Z", "Asia/Tokyo"},
        // Not a zone the C library finds: it falls back to UTC, and so does the clock.
        {"zoneinfo/Asia/Tokyo", "2026-07-01T12:00:00Z", ""},
        {"Nowhere/Atlantis", "2026-07-01T12:00:00Z", ""},
        {"EST5EDT,M3.2.0,M11.1.0", "2026-07-01T16:00:00Z", ""},
    };
    for (const Row& row : rows) {
        // Tokyo's noon is 03:00 UTC; where the C library falls back to UTC, noon stays 12:00; the
        // New York rule string in July gives 16:00. The local airport is NRT in all rows, so a
        // result taken from the airport and not from TZ would show in the later ones.
        const RunResult r = Run({"--exact", "--json", "--at", "2026-07-01 12:00", "--local", "NRT", "GMT"}, row.tz);
        ASSERT_EQ(r.exitCode, 0) << row.tz << ": " << r.err;
        const std::vector<std::string> clocks = JsonElements(r.out);
        ASSERT_EQ(clocks.size(), 2u) << r.out;
        // The search text runs to the closing brace, so "zone" must be the last field and its
        // value must match completely.
        EXPECT_NE(clocks[0].find(R"("utc": ")" + row.utc + R"(", "zone": ")" + row.zone + R"("})"), std::string::npos)
            << row.tz << ": " << clocks[0];
    }
}

struct DamagedCase {
    // Selects the damage in the test body, by an exact comparison with the names used there. A
    // name without a branch would leave London's file removed and not replaced.
    const char* name;
    std::string reason; // in London's hint; "" when the zone still answers
};
void PrintTo(const DamagedCase& c, std::ostream* os) { PrintCase(c, os); }
class DamagedZones : public CliTest, public ::testing::WithParamInterface<DamagedCase> {};

const std::string kDamaged = "This PC's time-zone database has an unreadable or damaged file for Europe/London";

// The tests' zone folder copied, then London's file damaged (or a file nobody needs): the
// clocks, the flight times and the audit all run and end normally, London on its rule, saying
// why, also with the PC itself in London.
TEST_P(DamagedZones, EveryModeRunsAndFallsBack) {
    const DamagedCase& c = GetParam();
    // The damage is done in a copy below root_. The zone folder that the other tests share is
    // never changed, and TearDown removes the copy.
    const fs::path zones = root_ / "zoneinfo", london = zones / "Europe" / "London";
    fs::copy(MERIDEL_TEST_TZDIR, zones, fs::copy_options::recursive);
    const std::string name = c.name;
    std::ifstream in(london, std::ios::binary);
    // The good content is read before the file is removed, since some of the cases write it back
    // in part or with a change. The removal is needed too: a FIFO or a link can't be created under
    // a name that is still in use.
    std::string good((std::istreambuf_iterator<char>(in)), {});
    in.close();
    fs::remove(london);
    // The 60 bytes kept reach past the 44-byte header of a zone file into its data, so the file
    // begins correctly and then stops. In TypeCountZero the four bytes from offset 36, the
    // header's count of local time types, become zero, a value the format does not allow.
    // /dev/zero never ends, and a FIFO has no writer: reading either one plainly would not return.
    if (name == "Truncated")
        std::ofstream(london, std::ios::binary) << good.substr(0, 60);
    else if (name == "Empty")
        std::ofstream(london, std::ios::binary) << "";
    else if (name == "TypeCountZero")
        std::ofstream(london, std::ios::binary) << good.replace(36, 4, std::string(4, '\0'));
    else if (name == "DevZero")
        fs::create_symlink("/dev/zero", london);
    else if (name == "Fifo")
        ASSERT_EQ(mkfifo(london.c_str(), 0600), 0);
    else if (name == "SymlinkLoop") {
        // London and Belfast point to each other, so London can't be opened although its directory
        // entry exists.
        fs::create_symlink("Belfast", london);
        fs::create_symlink("London", zones / "Europe" / "Belfast");
    } else if (name == "FifoVersion") {
        // London is written back intact here. The FIFOs stand under the names of two side files of
        // the database, and a program that opened one plainly would hang. This is the case with an
        // empty reason: the zone must still be used.
        std::ofstream(london, std::ios::binary) << good;
        ASSERT_EQ(mkfifo((zones / "+VERSION").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((zones / "leapseconds").c_str(), 0600), 0);
    }

    // The second round sets the PC's own zone to the damaged one, so the C library meets the same
    // file as the program does.
    for (const char* tz : {"UTC0", "Europe/London"}) {
        const RunResult clocks =
            Run({"--exact", "--json", "--at", "2026-07-01 12:00", "--local", "GMT", "LHR"}, tz, zones.string());
        ASSERT_EQ(clocks.exitCode, 0) << tz << ": " << clocks.err;
        const std::vector<std::string> rows = JsonElements(clocks.out);
        ASSERT_EQ(rows.size(), 2u) << clocks.out;
        // Row 1 is LHR. With London intact it names its zone; otherwise its hint gives the reason
        // and says that the EU rule took over.
        if (c.reason.empty())
            EXPECT_NE(rows[1].find(R"("zone": "Europe/London")"), std::string::npos) << rows[1];
        else
            EXPECT_NE(rows[1].find(c.reason + ": this clock follows the airport's rule (EU). "), std::string::npos)
                << rows[1];
    }
    const RunResult flight =
        Run({"--flight", "LHR", "JFK", "--depart", "2026-07-01 10:00", "--duration", "8:00"}, "UTC0", zones.string());
    ASSERT_EQ(flight.exitCode, 0) << flight.err;
    // Holds for all the cases, damaged or not: on 1 July the EU rule and the real zone give London
    // the same clock.
    EXPECT_EQ(Lines(flight.out).at(0), "Departure  LHR  07-01-2026  10:00 AM  DST  London");
    // Both sides are truth values: the note has to be present exactly when a reason is expected.
    // For the intact case the reason is replaced by a question mark, which gives a note that
    // should not occur, so both sides are false.
    EXPECT_EQ(flight.out.find("Note: " + (c.reason.empty() ? "?" : c.reason) + ": LHR follows its rule (EU).") !=
                  std::string::npos,
              !c.reason.empty())
        << flight.out;
    // The audit goes through the built-in airports, so it meets the damaged file among many good
    // ones. It has to finish normally; what it reports is not compared here.
    const RunResult audit = Run({"--audit", "2026"}, "UTC0", zones.string());
    EXPECT_EQ(audit.exitCode, 0) << audit.err;
}

INSTANTIATE_TEST_SUITE_P(Cli, DamagedZones,
                         ::testing::Values(DamagedCase{"Truncated", kDamaged}, DamagedCase{"Empty", kDamaged},
                                           DamagedCase{"TypeCountZero", kDamaged}, DamagedCase{"DevZero", kDamaged},
                                           DamagedCase{"Fifo", kDamaged}, DamagedCase{"SymlinkLoop", kDamaged},
                                           DamagedCase{"FifoVersion", ""}),
                         [](const ::testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.name); });

} // namespace

// The day planner on the airports' rules, so that no case depends on the PC's time-zone
// database: LHR's spring change by its rule (02:00 to 03:00) gives 23 lines; from Bangalore,
// Kathmandu shows its quarter hours and the three are at work together at 15:00 and 16:00.
TEST_F(CliTest, PlanHasOneLinePerLocalHour) {
    // The day has 23 hours because the local hour 02:00 is left out. The places stand in the order
    // of the arguments, the local one first.
    const RunResult spring = Run({"--plan", "2026-03-29", "--local", "LHR", "SEA", "--rules", "--json"});
    EXPECT_EQ(spring.exitCode, 0) << spring.err;
    const std::vector<std::string> hours = JsonElements(spring.out);
    ASSERT_EQ(hours.size(), 23u) << spring.out;
    EXPECT_EQ(
        hours[0],
        R"({"utc": "2026-03-29T00:00:00Z", "places": [{"code": "LHR", "icao": "EGLL", "date": "2026-03-29", )"
        R"("time": "00:00", "dst": false, "sun": "night", "work": false}, {"code": "SEA", "icao": "KSEA", "date": )"
        R"("2026-03-28", "time": "17:00", "dst": true, "sun": "day", "work": false}]})");
    // Element 0 is 00:00 and element 1 is 01:00, so element 2 is the first hour after the change.
    EXPECT_NE(hours[2].find(R"("time": "03:00", "dst": true)"), std::string::npos) << hours[2];

    const RunResult bangalore =
        Run({"--plan", "2026-01-14", "--local", "BLR", "KTM", "LHR", "--rules", "--time-format", "hh:nn:ss"});
    EXPECT_EQ(bangalore.exitCode, 0) << bangalore.err;
    const std::vector<std::string> lines = Lines(bangalore.out);
    // 26 lines are the title, the column heads and 24 hours, so the line for local hour h has
    // index h + 2. Seconds are asked for in the time format, but the plan keeps to hours and
    // minutes.
    ASSERT_EQ(lines.size(), 26u) << bangalore.out;
    EXPECT_EQ(lines[0], "Day plan for 2026-01-14 at BLR (24 hours)");
    std::vector<std::string> together;
    // Collects the hours marked ALL at the end of the line, where the three places work at once.
    // The length check comes first, because the subtraction would wrap for a line shorter than the
    // mark.
    for (const std::string& line : lines)
        if (line.size() > 3 && line.substr(line.size() - 3) == "ALL")
            together.push_back(line.substr(0, 5));
    EXPECT_EQ(together, (std::vector<std::string>{"15:00", "16:00"})) << bangalore.out;
    EXPECT_NE(lines[17].find("15:15  work day"), std::string::npos) << lines[17];
    EXPECT_NE(lines[2].find("18:30  night -1d"), std::string::npos) << lines[2];
}

// Each airport works its country's week: at noon in Tel Aviv (10:00 in London) Tel Aviv works on
// Sunday and not on Friday, London the other way round; Dubai works Friday, not Saturday; India
// works Saturday, not Sunday, Riyadh Sunday.
TEST_F(CliTest, PlanWorksEachCountrysWeek) {
    struct Case {
        const char* date;
        std::vector<std::string> codes;
        std::string noon; // the JSON's "work" values at the first place's 12:00, in place order
    };
    // 11 and 18 January 2026 are Sundays, the 16th is a Friday and the 17th a Saturday. Each pair
    // is chosen so that one place works and the other does not, so a single common working week
    // could not pass.
    const Case cases[] = {
        {"2026-01-11", {"TLV", "LHR"}, "true false"}, {"2026-01-16", {"TLV", "LHR"}, "false true"},
        {"2026-01-16", {"DXB", "TLV"}, "true false"}, {"2026-01-17", {"DEL", "DXB"}, "true false"},
        {"2026-01-18", {"DEL", "RUH"}, "false true"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--plan", c.date, "--local"};
        args.insert(args.end(), c.codes.begin(), c.codes.end());
        args.insert(args.end(), {"--rules", "--json"});
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> hours = JsonElements(r.out);
        // No clock of these places changes in January, so the day has 24 hours and index 12 is
        // noon at the first place.
        ASSERT_EQ(hours.size(), 24u) << r.out;
        std::string work;
        // Walks through the "work" fields of the noon hour, one for each place, and joins their
        // values with blanks. The key with its colon and blank is 8 characters long, and the value
        // is 4 characters for true or 5 for false.
        for (std::size_t at = hours[12].find("\"work\": "); at != std::string::npos;
             at = hours[12].find("\"work\": ", at + 1)) {
            const std::size_t value = at + 8;
            work +=
                (work.empty() ? "" : " ") + hours[12].substr(value, hours[12].compare(value, 4, "true") == 0 ? 4 : 5);
        }
        EXPECT_EQ(work, c.noon) << c.date << ' ' << c.codes[0] << ' ' << c.codes[1];
        EXPECT_NE(hours[12].find("\"time\": \"12:00\""), std::string::npos) << hours[12];
    }
}

// A date that doesn't exist, a word that is neither date nor airport, and an option that doesn't
// go with the plan. The exit code alone is checked, as the wording may differ between them.
TEST_F(CliTest, PlanRefusesWhatItCannotShow) {
    EXPECT_EQ(Run({"--plan", "2026-02-30"}).exitCode, 2);
    EXPECT_EQ(Run({"--plan", "XYZ"}).exitCode, 2);
    EXPECT_EQ(Run({"--plan", "--at", "2026-01-01 00:00"}).exitCode, 2);
}

// A date that a place's clock never shows (Samoa went from 2011-12-29 to 2011-12-31), or a plan
// whose hours fall before the year 1 somewhere, is refused: never polar night, an empty day or
// clamped times reported as success.
TEST_F(CliTest, DatesThePlacesNeverShowAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Both --sun and --plan use these words. The code appears as in the table, also when apw was
    // typed in small letters.
    const std::string skipped =
        "meridel-cli: 2011-12-30 does not exist at APW: the clocks went from 2011-12-29 to 2011-12-31\n";
    // Midnight on the first day in Auckland is around noon of the day before in UTC, and that day
    // lies before the year 1. The message names the local airport and the date asked for,
    // whichever place falls outside.
    const std::string tooEarly =
        "meridel-cli: the day plan for 0001-01-01 at AKL would fall outside the years 1 to 9999\n";
    const Case cases[] = {
        {{"--sun", "APW", "2011-12-30"}, skipped},
        {{"--sun", "apw", "2011-12-30", "--json"}, skipped},
        {{"--plan", "2011-12-30", "--local", "APW"}, skipped},
        {{"--plan", "2011-12-30", "--local", "APW", "LHR", "--json"}, skipped},
        {{"--plan", "0001-01-01", "--local", "AKL", "LHR", "HNL"}, tooEarly},
        {{"--plan", "0001-01-01", "--local", "AKL", "--json"}, tooEarly},
        // LHR's midnight is the first minute there is; Honolulu is still in the year 0 then.
        {{"--plan", "0001-01-01", "--local", "LHR", "HNL"},
         "meridel-cli: the day plan for 0001-01-01 at LHR would fall outside the years 1 to 9999\n"},
    };
    // stderr is compared as a whole, so one refusal gives one message however many places the plan
    // has.
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(c.args) << r.out;
        EXPECT_EQ(r.out, "") << testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.args);
    }

    // The days on either side are ordinary days; a plan wholly inside the years is shown.
    const RunResult before = Run({"--sun", "APW", "2011-12-29", "--json"}), after = Run({"--sun", "APW", "2011-12-31"});
    EXPECT_EQ(before.exitCode, 0) << before.err;
    // A sunrise of null would mean that the skipped day's trouble had spread to its neighbour:
    // Samoa has a sunrise on an ordinary day.
    EXPECT_EQ(before.out.find(R"("sunrise": null)"), std::string::npos) << before.out;
    EXPECT_EQ(after.exitCode, 0) << after.err;
    // London's midnight is the earliest moment allowed, and Auckland is ahead of it, so both stay
    // inside the years. With Honolulu in place of Auckland the same plan is refused above.
    const RunResult first = Run({"--plan", "0001-01-01", "--local", "LHR", "AKL", "--json"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> hours = JsonElements(first.out);
    ASSERT_EQ(hours.size(), 24u) << first.out;
    // 32 characters cover the opening brace and the complete "utc" field with its comma and blank.
    // The first and the last hour are enough to show that the plan keeps to that day.
    EXPECT_EQ(hours[0].substr(0, 32), R"({"utc": "0001-01-01T00:00:00Z", )") << hours[0];
    EXPECT_EQ(hours[23].substr(0, 32), R"({"utc": "0001-01-01T23:00:00Z", )") << hours[23];
    // The last date at the other end. In Honolulu the day runs on into 1 January 9999 in UTC, and
    // Auckland is further ahead still, which the limit of 9999 leaves room for.
    const RunResult last = Run({"--plan", "9998-12-31", "--local", "HNL", "AKL"});
    EXPECT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(Lines(last.out).size(), 26u) << last.out;
}

// Lord Howe Island's clocks change by half an hour: the day is 23.5 or 24.5 hours long, the hour
// of the change starts at the change, and every other hour stays on the local hour.
TEST_F(CliTest, PlanOfAHalfHourChangeKeepsTheLocalHours) {
    // LDH is not relied on as a built-in airport, so the case defines it with an offset of 10.5
    // and the half-hour rule. Being the user's own, it also causes the notes that are skipped
    // below.
    WriteIni("[Settings]\nTimeFormat=hh:nn\n[airports]\n=LDH,Lord Howe Island,Australia,10.5,OZ-LH\n");
    struct Case {
        const char* date;
        const char* head;
        // Left empty for the ordinary day, where the test checks the number of lines and the full
        // hours instead of a list.
        std::vector<std::string> times; // LDH's column times, in order
    };
    // In spring the clock goes from 02:00 to 02:30, so the third line starts at 02:30 and lasts
    // half an hour: 24 lines for 23.5 hours. In autumn it goes from 02:00 back to 01:30, and that
    // second 01:30 has its own short line: 25 lines for 24.5 hours.
    std::vector<std::string> spring{"00:00", "01:00", "02:30"}, autumn{"00:00", "01:00", "01:30"};
    for (int h = 3; h < 24; ++h)
        spring.push_back((h < 10 ? "0" : "") + std::to_string(h) + ":00");
    for (int h = 2; h < 24; ++h)
        autumn.push_back((h < 10 ? "0" : "") + std::to_string(h) + ":00");
    const Case cases[] = {
        {"2026-10-04", "Day plan for 2026-10-04 at LDH (23.5 hours)", spring},
        {"2026-04-05", "Day plan for 2026-04-05 at LDH (24.5 hours)", autumn},
        {"2026-04-06", "Day plan for 2026-04-06 at LDH (24 hours)", {}},
    };
    for (const Case& c : cases) {
        const RunResult r = Run({"--plan", c.date, "--local", "LDH", "LHR"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_GE(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[0], c.head);
        std::vector<std::string> times;
        for (std::size_t k = 2; k < lines.size(); ++k)
            if (lines[k].rfind("Note: ", 0) != 0) // the own airport's notes follow the hours
                times.push_back(lines[k].substr(0, 5));
        if (c.times.empty()) {
            ASSERT_EQ(times.size(), 24u) << r.out;
            // After a change the plan must return to the full hour; on the day after the autumn
            // change no :30 may remain.
            for (const std::string& t : times)
                EXPECT_EQ(t.substr(2), ":00") << r.out;
        } else {
            EXPECT_EQ(times, c.times) << r.out;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The team.

namespace {

// Eight entries that cover the ways to write a member: label alone, hours and days, a quoted label
// with a comma in it, hours left empty with days given, a list of single days, wide characters and
// an escape byte. The third has an unknown code and the seventh ends before it begins, so six
// members can be shown.
const std::string kTeamIni = "[Settings]\r\nLocalCity=LHR\r\nCity1=JFK\r\nCity2=SYD\r\n"
                             "\r\n[team]\r\n"
                             "=JFK,Alice\r\n"
                             "=TLV,Dana,09:00-18:00,Sun-Thu\r\n"
                             "=XYZ,Nobody\r\n"
                             "=DXB,\"Ops, night desk\",,Mon-Fri\r\n"
                             "=SYD,On call,07:00-15:30,Mon Tue Thu\r\n"
                             "=DEL,Build \xE6\x9D\xB1\xE4\xBA\xAC\r\n"
                             "=JFK,Late,17:00-09:00\r\n"
                             "=ZZZ,Mine\x1B[2J\r\n"
                             "\r\n[airports]\r\n=ZZZ,Testville,Nowhere,-8,US\r\n";

// Tuesday 14 July 2026, 14:14 in London (13:14 UTC); at 16:00 Sydney is on Wednesday, not one of
// its member's days.
TEST_F(CliTest, TeamShowsEachMemberAndNamesTheLinesItCannotRead) {
    WriteIni(kTeamIni);
    // Two bad entries do not make the run fail: the other members are shown and the exit code is
    // 0. Both outputs have to be read to notice them.
    const RunResult r = Run({"--team", "--at", "2026-07-14 14:14"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Wide characters take two columns; a control byte is made safe; the date column stays empty
    // on the PC's date; Dubai has no zone in the tests' database and says so.
    EXPECT_EQ(r.out, "Alice            JFK  New York      9:14 AM  DST   -5 h  at work  day\n"
                     "Dana             TLV  Tel Aviv      4:14 PM  DST   +2 h  at work  day\n"
                     "Ops, night desk  DXB  Dubai         5:14 PM        +3 h  off      day\n"
                     "On call          SYD  Sydney       11:14 PM        +9 h  off      night\n"
                     "Build \xE6\x9D\xB1\xE4\xBA\xAC       DEL  Delhi         6:44 PM       +4:30  off      day\n"
                     "Mine?[2J         ZZZ  Testville     6:14 AM  DST   -8 h  off\n"
                     "Note: DXB: This PC's time-zone database has no zone Asia/Dubai: DXB follows its rule (N).\n"
                     "Note: ZZZ: ZZZ is your own airport: it follows its rule (US).\n");
    const std::string path = IniPath().string();
    // The numbers 3 and 7 count the entries within the [team] section and not the lines of the
    // file. The offending entry is quoted as it was written.
    EXPECT_EQ(r.err, "meridel-cli: [team] line 3 of " + path + ", \"XYZ,Nobody\": unknown airport code \"XYZ\"\n" +
                         "meridel-cli: [team] line 7 of " + path +
                         ", \"JFK,Late,17:00-09:00\": working hours \"17:00-09:00\": the start must come before "
                         "the end\n");
}

TEST_F(CliTest, TeamJsonHasItsFieldsInOrder) {
    WriteIni(kTeamIni);
    // 16:00 in London is 15:00 UTC, which is 01:00 on Wednesday in Sydney. Two hours later than
    // the text case, this moment shows a date that differs from the PC's.
    const RunResult r =
        Run({"--team", "--json", "--at", "2026-07-14 16:00", "--date-format", "yyyy-mm-dd", "--time-format", "hh:nn"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> elements = JsonElements(r.out);
    ASSERT_EQ(elements.size(), 6u) << r.out;
    // offset_minutes is counted from UTC, -240 for New York, while the text output counts from the
    // local airport and would say -5 h. Scripts that use both have to keep them apart.
    EXPECT_EQ(elements[0], R"({"label": "Alice", "code": "JFK", "city": "New York", "zone": "America/New_York", )"
                           R"("date": "2026-07-14", "time": "11:00", "dst": true, "offset_minutes": -240, )"
                           R"("work": true, "sun": "day"})");
    EXPECT_EQ(elements[3], R"({"label": "On call", "code": "SYD", "city": "Sydney", "zone": "Australia/Sydney", )"
                           R"("date": "2026-07-15", "time": "01:00", "dst": false, "offset_minutes": 600, )"
                           R"("work": false, "sun": "night"})");
    EXPECT_EQ(elements[4], R"({"label": "Build \u6771\u4eac", "code": "DEL", "city": "Delhi", )"
                           R"("zone": "Asia/Kolkata", "date": "2026-07-14", "time": "20:30", "dst": false, )"
                           R"("offset_minutes": 330, "work": false, "sun": "night"})");
    EXPECT_EQ(elements[5], R"({"label": "Mine\u001b[2J", "code": "ZZZ", "city": "Testville", "zone": "", )"
                           R"("date": "2026-07-14", "time": "08:00", "dst": true, "offset_minutes": -420, )"
                           R"("work": false, "sun": null})");
    // The text names the date where it is not the PC's.
    const RunResult text =
        Run({"--team", "--at", "2026-07-14 16:00", "--date-format", "yyyy-mm-dd", "--time-format", "hh:nn"});
    // The word weekend covers any day the member doesn't work. Here it is a Wednesday, which is
    // missing from Mon Tue Thu.
    EXPECT_NE(text.out.find("On call          SYD  Sydney     2026-07-15  01:00        +9 h  weekend  night\n"),
              std::string::npos)
        << text.out;
}

// --rules: every airport by its rule, without a note; --utc: a UTC line under the team.
TEST_F(CliTest, TeamFollowsTheRulesWhenAskedAndAddsUtc) {
    WriteIni(kTeamIni);
    // The same moment as in the first team test, so the differences come from --rules: Tel Aviv at
    // +2 without summer time shows 15:14 and is one hour ahead of London, not two.
    const RunResult r = Run({"--team", "--rules", "--utc", "--at", "2026-07-14 14:14", "--time-format", "hh:nn"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Tel Aviv's rule in the table gives it no summer time.
    EXPECT_NE(r.out.find("Dana             TLV  Tel Aviv     15:14        +1 h  at work  day\n"), std::string::npos)
        << r.out;
    // Dubai has a note when zones are looked up, since its zone is missing from the tests'
    // database. By request of --rules nothing is looked up, so nothing is missing.
    EXPECT_EQ(r.out.find("Note: DXB"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nUTC  07-14-2026  13:14\n"), std::string::npos) << r.out;
    const RunResult json = Run({"--team", "--rules", "--json", "--at", "2026-07-14 14:14"});
    // New York would name its America zone here if --rules were ignored in the JSON output.
    EXPECT_EQ(json.out.find("\"zone\": \"America"), std::string::npos) << json.out;
}

// This instantiation passes no name function, so GoogleTest numbers the tests from 0 and the case
// name appears through PrintTo only. TeamNoneReadable matches across a line break: the complaint
// about the entry must be followed directly by the message that no member is left. The first two
// cases show that a missing section and a missing file get the same advice.
INSTANTIATE_TEST_SUITE_P(
    Team, Errors,
    ::testing::Values(
        ErrorCase{"TeamWithoutTeam",
                  "[Settings]\r\nLocalCity=LHR\r\n",
                  {"--team"},
                  2,
                  "meridel-cli: no team: add members to the [team] section of "},
        ErrorCase{"TeamWithoutFile", "", {"--team", "--json"}, 2, "no team: add members to the [team] section of "},
        ErrorCase{"TeamNoneReadable",
                  "[Settings]\r\nLocalCity=LHR\r\n[team]\r\n=XYZ,Nobody\r\n",
                  {"--team"},
                  2,
                  "unknown airport code \"XYZ\"\nmeridel-cli: no member of the team can be read: add members"},
        ErrorCase{"TeamTakesNoCodes", kTeamIni, {"--team", "JFK"}, 2, "--team takes no airport codes"},
        ErrorCase{"TeamTakesNoShift", kTeamIni, {"--team", "--shift", "2"}, 2, "--team takes no airport codes"},
        ErrorCase{"TeamTakesNoPlan", kTeamIni, {"--team", "--plan"}, 2, "--team takes no airport codes"}));

} // namespace
