// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The zone files as the program reads them: every zone of the tests' database against the C
// library's own reading of the same files, damaged databases that must neither crash nor hang,
// and the PC's own zone in every form TZ takes, against the C library's answer.
#include "clock/Clock.h"
#include "flight/FlightTimes.h"
#include "tzdb/ExactZones.h"
#include "zone_fixture.h"
#include "zones/ZoneAudit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kTestZones[] = {
    "America/New_York", "America/Chicago",      "America/Los_Angeles",
    "America/St_Johns", "America/Mexico_City",  "America/Cancun",
    "America/Nuuk",     "America/Scoresbysund", "Atlantic/Reykjavik",
    "Europe/London",    "Europe/Dublin",        "Europe/Paris",
    "Europe/Moscow",    "Africa/Cairo",         "Africa/Casablanca",
    "Asia/Jerusalem",   "Asia/Kolkata",         "Asia/Kathmandu",
    "Asia/Singapore",   "Asia/Tokyo",           "Australia/Adelaide",
    "Australia/Sydney", "Australia/Lord_Howe",  "Pacific/Norfolk",
    "Pacific/Auckland", "Pacific/Honolulu",     "Etc/UTC",
    "Etc/GMT",
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the test's temporary directory.
class TempDir {
  public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/meridel-zones-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Put back what a case took away, so that the folder can go.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// ---- every zone, by the program and by the C library, on the same files ----

class ZoneFilesTest : public ZoneTest {};

// Full files (changes listed to 2037, then the footer) and slim ones (the footer from the first
// years on) both agree with the C library at every instant looked at: every 36 hours and 17
// minutes of 1900 to 2100, a second either side of each change of the zone to 2100, and through
// the years 9990 to 9999.
TEST_F(ZoneFilesTest, EveryZoneAgreesWithTheCLibrary) {
    for (const char* dir : {MERIDEL_TEST_TZDIR, MERIDEL_TEST_TZDIR_SLIM}) {
        tzdir_->Set(dir);
        for (const char* zone : kTestZones) {
            ScopedEnv tz("TZ", zone);
            std::vector<std::int64_t> instants;
            for (std::int64_t t = UnixTime(1900, 1, 1); t < UnixTime(2100, 1, 1); t += 36 * 3600 + 17 * 60)
                instants.push_back(t);
            for (std::int64_t t = UnixTime(9990, 1, 1); t < UnixTime(9999, 12, 31); t += 5 * 86400 + 3600)
                instants.push_back(t);
            for (int year = 1970; year <= 2100; ++year)
                for (const ExactZones::Change& c : ExactZones::Year(zone, year).changes) {
                    const auto at = static_cast<std::int64_t>(std::llround((c.utc - 25569.0) * 86400.0));
                    instants.insert(instants.end(), {at - 1, at, at + 1});
                }
            int disagree = 0;
            for (const std::int64_t t : instants) {
                const std::optional<int> ours = ExactZones::OffsetAt(zone, t);
                const long theirs = CLibraryOffset(t);
                if (!ours || *ours != theirs) {
                    if (++disagree <= 3)
                        ADD_FAILURE() << dir << " " << zone << " at " << t << ": " << (ours ? *ours : -999999)
                                      << " s, the C library " << theirs << " s";
                }
            }
            EXPECT_EQ(disagree, 0) << dir << " " << zone << ", " << instants.size() << " instants";
        }
    }
}

// ---- damaged databases ----

enum class Damage {
    Truncated,
    FooterCut,
    Empty,
    TypeCountZero,
    AbsurdOffset,
    ChangesOutOfOrder,
    TypeIndexOutOfRange,
    FooterGarbage,
    LeapSeconds,
    TooLarge,
    DevZero,
    Fifo,
    FifoVersionAndLeapseconds,
    SymlinkLoop,
    NoPermission,
    Folder,
    Missing,
    NoFolder,
};

struct DamageCase {
    const char* name;
    Damage damage;
    ExactZones::Status status;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedDatabase : public ZoneTest, public ::testing::WithParamInterface<DamageCase> {
  protected:
    // London's file (and Tokyo's, sound) in a private folder, then damaged.
    fs::path Build(Damage damage) {
        const fs::path root = temp_.path() / "zoneinfo";
        const fs::path london = root / "Europe" / "London";
        const std::string good = ReadAll(fs::path(MERIDEL_TEST_TZDIR) / "Europe" / "London");
        WriteAll(root / "Asia" / "Tokyo", ReadAll(fs::path(MERIDEL_TEST_TZDIR) / "Asia" / "Tokyo"));
        TzifParts parts;
        parts.times = {UnixTime(2026, 3, 29, 1), UnixTime(2026, 10, 25, 1)};
        parts.indices = {1, 0};
        parts.types = {{0, 0}, {3600, 1}};
        parts.footer = "GMT0BST,M3.5.0/1,M10.5.0";
        switch (damage) {
        case Damage::Truncated: WriteAll(london, good.substr(0, 100)); break;
        case Damage::FooterCut: WriteAll(london, good.substr(0, good.size() - 1)); break;
        case Damage::Empty: WriteAll(london, ""); break;
        case Damage::TypeCountZero:
            parts.typecnt = 0;
            WriteAll(london, TzifBytes(parts));
            break;
        case Damage::AbsurdOffset:
            parts.types[1].utoff = 0x7fffffff;
            WriteAll(london, TzifBytes(parts));
            break;
        case Damage::ChangesOutOfOrder:
            std::swap(parts.times[0], parts.times[1]);
            WriteAll(london, TzifBytes(parts));
            break;
        case Damage::TypeIndexOutOfRange:
            parts.indices[0] = 7;
            WriteAll(london, TzifBytes(parts));
            break;
        case Damage::FooterGarbage:
            parts.footer = "GMT0BST,M13.5.0,M10.5.0";
            WriteAll(london, TzifBytes(parts));
            break;
        case Damage::LeapSeconds:
            parts.leapcnt = 1;
            WriteAll(london, TzifBytes(parts));
            break;
        case Damage::TooLarge: WriteAll(london, good + std::string(std::size_t{300} * 1024, '\0')); break;
        case Damage::DevZero:
            fs::create_directories(london.parent_path());
            fs::create_symlink("/dev/zero", london);
            break;
        case Damage::Fifo:
            fs::create_directories(london.parent_path());
            EXPECT_EQ(mkfifo(london.c_str(), 0600), 0);
            break;
        case Damage::FifoVersionAndLeapseconds:
            // Files of the folder the program never needs: a sound zone still answers.
            WriteAll(london, good);
            EXPECT_EQ(mkfifo((root / "+VERSION").c_str(), 0600), 0);
            EXPECT_EQ(mkfifo((root / "leapseconds").c_str(), 0600), 0);
            EXPECT_EQ(mkfifo((root / "tzdata.zi").c_str(), 0600), 0);
            fs::create_directory_symlink(".", root / "loop");
            break;
        case Damage::SymlinkLoop:
            fs::create_directories(london.parent_path());
            fs::create_symlink("Belfast", london);
            fs::create_symlink("London", london.parent_path() / "Belfast");
            break;
        case Damage::NoPermission:
            WriteAll(london, good);
            fs::permissions(london, fs::perms::none);
            break;
        case Damage::Folder: fs::create_directories(london / "inside"); break;
        case Damage::Missing: fs::create_directories(london.parent_path()); break;
        case Damage::NoFolder: return temp_.path() / "nowhere";
        }
        return root;
    }

    TempDir temp_;
};

// No crash, no hang: the zone answers nothing, a clock that needs it follows its rule and says
// why, flight times fall back to the rule, the audit leaves it out, and the PC's own zone, read
// from the same file, is not named.
TEST_P(DamagedDatabase, FallsBackToTheRuleWithTheReason) {
    const DamageCase& c = GetParam();
    if (c.damage == Damage::NoPermission && geteuid() == 0)
        GTEST_SKIP() << "root reads a file without permissions";
    tzdir_->Set(Build(c.damage).c_str());

    EXPECT_EQ(ExactZones::ZoneStatus("Europe/London"), c.status);
    const double summer = DateTime::EncodeDateTime(2026, 7, 1, 12, 0, 0, 0);
    EXPECT_EQ(ExactZones::At("Europe/London", summer).status, c.status);
    EXPECT_EQ(ExactZones::OffsetAt("Europe/London", UnixTime(2026, 7, 1, 12)).has_value(),
              c.status == ExactZones::Status::Known);
    EXPECT_EQ(ExactZones::Year("Europe/London", 2026).status, c.status);
    EXPECT_EQ(ExactZones::LocalToUtc("Europe/London", summer).has_value(), c.status == ExactZones::Status::Known);
    EXPECT_EQ(ZoneAudit::DaysOff("Europe/London", 0, "EU", 2026).has_value(), c.status == ExactZones::Status::Known);
    // Another zone of the same folder is not touched.
    EXPECT_EQ(ExactZones::OffsetAt("Asia/Tokyo", UnixTime(2026, 7, 1, 12)),
              c.damage == Damage::NoFolder ? std::nullopt : std::optional<int>(9 * 3600));

    // A PC on UTC: the same UTC by rules and in exact mode, so the London rows compare.
    const Clock::ClockAirport local{0, "N", ""}, lhr{0, "EU", "Europe/London"};
    {
        ScopedEnv tz("TZ", "UTC0");
        const auto exact =
            Clock::ComputeClocks(summer, 0, local, lhr, lhr, "mm-dd-yyyy", "hh:nn", {}, Clock::ClockMode::Exact);
        const auto rules = Clock::ComputeClocks(summer, 0, local, lhr, lhr, "mm-dd-yyyy", "hh:nn");
        if (c.status == ExactZones::Status::Known) {
            EXPECT_EQ(exact[1].zone, "Europe/London");
        } else {
            EXPECT_EQ(exact[1].time, rules[1].time);
            EXPECT_EQ(exact[1].zone, "");
            EXPECT_TRUE(exact[1].hintAlways);
            const std::string reason = Clock::ZoneMissingReason(c.status, "Europe/London", 2026);
            EXPECT_EQ(exact[1].hint, rules[1].hint + reason + ": this clock follows the airport's rule (EU). ");
        }
    }
    // A PC in London reads the same file: its zone is named only when the file is sound. (The C
    // library, reading it too, is kept from waiting on a FIFO.)
    {
        ScopedEnv tz("TZ", "Europe/London");
        const Clock::ClockBase base = Clock::LocalClock(summer, 0, local, Clock::ClockMode::Exact, std::nullopt);
        EXPECT_EQ(base.local.zone, c.status == ExactZones::Status::Known ? "Europe/London" : "");
        EXPECT_EQ(base.local.hint.empty(), c.status != ExactZones::Status::Known);
        EXPECT_FALSE(base.local.hintAlways);
    }
    // The flight clock falls back to London's rule (summer time, UTC+1).
    const FlightTimes::PlaceClock clock = FlightTimes::ZoneClock("Europe/London", FlightTimes::RuleClock(0, "EU"));
    EXPECT_EQ(clock(FlightTimes::UtcTime{std::chrono::minutes{UnixTime(2026, 7, 1, 12) / 60}}).offset,
              std::chrono::minutes{60});
    EXPECT_TRUE(shown.empty());
}

using ExactZones::Status;
const DamageCase kDamageCases[] = {
    {"Truncated", Damage::Truncated, Status::Unreadable},
    {"FooterCut", Damage::FooterCut, Status::Unreadable},
    {"Empty", Damage::Empty, Status::Unreadable},
    {"TypeCountZero", Damage::TypeCountZero, Status::Unreadable},
    {"AbsurdOffset", Damage::AbsurdOffset, Status::Unreadable},
    {"ChangesOutOfOrder", Damage::ChangesOutOfOrder, Status::Unreadable},
    {"TypeIndexOutOfRange", Damage::TypeIndexOutOfRange, Status::Unreadable},
    {"FooterGarbage", Damage::FooterGarbage, Status::Unreadable},
    {"LeapSeconds", Damage::LeapSeconds, Status::Unreadable},
    {"TooLarge", Damage::TooLarge, Status::Unreadable},
    {"DevZero", Damage::DevZero, Status::Unreadable},
    {"Fifo", Damage::Fifo, Status::Unreadable},
    {"FifoVersionAndLeapseconds", Damage::FifoVersionAndLeapseconds, Status::Known},
    {"SymlinkLoop", Damage::SymlinkLoop, Status::Unreadable},
    {"NoPermission", Damage::NoPermission, Status::Unreadable},
    {"Folder", Damage::Folder, Status::UnknownZone},
    {"Missing", Damage::Missing, Status::UnknownZone},
    {"NoFolder", Damage::NoFolder, Status::NoDatabase},
};

INSTANTIATE_TEST_SUITE_P(Zones, DamagedDatabase, ::testing::ValuesIn(kDamageCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A file without a footer (TZif version 1) that lists changes to 2037 has nothing to say after
// its last year; one whose changes end earlier keeps its last offset.
TEST_F(ZoneFilesTest, AFileWithoutFooterEndsWithItsLastListedYear) {
    TempDir temp;
    TzifParts listed;
    listed.version = '\0';
    for (int year = 2030; year <= 2037; ++year) {
        listed.times.insert(listed.times.end(), {UnixTime(year, 3, 8, 7), UnixTime(year, 11, 1, 6)});
        listed.indices.insert(listed.indices.end(), {1, 0});
    }
    listed.types = {{-5 * 3600, 0}, {-4 * 3600, 1}};
    WriteAll(temp.path() / "Listed", TzifBytes(listed));
    tzdir_->Set(temp.path().c_str());
    EXPECT_EQ(ExactZones::At("Listed", DateTime::EncodeDate(2037, 7, 1)).offsetSeconds, -4 * 3600);
    EXPECT_EQ(ExactZones::At("Listed", DateTime::EncodeDate(2038, 7, 1)).status, Status::BeyondData);
    EXPECT_EQ(ExactZones::OffsetAt("Listed", UnixTime(2038, 7, 1)), std::nullopt);
}

// Changes listed far outside the years the program answers for (zic writes one at -2^59): the
// years between still answer, from the listed types and not from the footer.
TEST_F(ZoneFilesTest, ChangesFarOutsideTheYearsStillAnswer) {
    TempDir temp;
    TzifParts far;
    far.times = {-(std::int64_t{1} << 59), std::int64_t{1} << 62};
    far.indices = {1, 1};
    far.types = {{0, 0}, {7200, 1}};
    far.footer = "GMT0BST,M3.5.0/1,M10.5.0";
    WriteAll(temp.path() / "Far", TzifBytes(far));
    tzdir_->Set(temp.path().c_str());
    for (const int year : {1, 1970, 2026, 9999}) {
        EXPECT_EQ(ExactZones::OffsetAt("Far", UnixTime(year, 1, 15)), 7200) << year;
        const ExactZones::YearSummary y = ExactZones::Year("Far", year);
        ASSERT_EQ(y.status, Status::Known) << year;
        EXPECT_EQ(y.segments.size(), 1u) << year;
    }
    EXPECT_NEAR(ExactZones::LocalToUtc("Far", DateTime::EncodeDateTime(2026, 7, 1, 12, 0, 0, 0)).value_or(0),
                DateTime::EncodeDateTime(2026, 7, 1, 10, 0, 0, 0), 1e-9);
}

// ---- the PC's own zone ----

struct TzForm {
    const char* name;
    std::string tz;   // "$DIR" stands for the tests' zone folder, "$TMP" for a folder outside it
    std::string zone; // the zone the local row names; "" for none
};

void PrintTo(const TzForm& c, std::ostream* os) { *os << c.name; }

class PcZoneForms : public ZoneTest, public ::testing::WithParamInterface<TzForm> {};

std::string Expand(std::string text, const std::string& tmp) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"$DIR", MERIDEL_TEST_TZDIR}, {"$TMP", tmp}})
        if (const auto at = text.find(key); at != std::string::npos)
            text.replace(at, key.size(), value);
    return text;
}

// The exact clocks' UTC, local offset and daylight saving are the C library's, whatever TZ says;
// the local row names a zone only when the C library reads the database's own file of it.
TEST_P(PcZoneForms, TheLocalRowIsTheCLibrarys) {
    const TzForm& c = GetParam();
    TempDir temp;
    WriteAll(temp.path() / "Tokyo", ReadAll(fs::path(MERIDEL_TEST_TZDIR) / "Asia" / "Tokyo"));
    ScopedEnv tz("TZ", Expand(c.tz, temp.path().string()).c_str());
    const Clock::ClockAirport lhr{0, "EU", "Europe/London"}, wrongLocal{-10, "N", ""};
    for (const std::int64_t at : {UnixTime(2026, 1, 15, 12, 34), UnixTime(2026, 7, 1, 12, 34)}) {
        // The C library's own answer.
        const long offset = CLibraryOffset(at);
        const long january = CLibraryOffset(UnixTime(2026, 1, 15)), july = CLibraryOffset(UnixTime(2026, 7, 15));
        const long lowest = std::min(january, july);
        const double utc = 25569.0 + static_cast<double>(at) / 86400.0;
        const double moment = utc + static_cast<double>(offset) / 86400.0;

        const Clock::ClockBase base = Clock::LocalClock(moment, 0, wrongLocal, Clock::ClockMode::Exact, utc);
        EXPECT_NEAR(base.utc, utc, 1e-8) << c.tz;
        EXPECT_EQ(base.local.bold, offset > lowest) << c.tz;
        EXPECT_NEAR(base.local.saving * 86400.0, static_cast<double>(offset - lowest), 1e-3) << c.tz;
        EXPECT_EQ(base.local.zone, c.zone) << c.tz;
        EXPECT_EQ(base.local.hint.empty(), c.zone.empty() || january == july) << base.local.hint;
        EXPECT_FALSE(base.local.hintAlways);
        // The cities follow from that UTC: London at 12:34 UTC.
        Clock::ClockRow london = Clock::CityClock(base, lhr);
        Clock::FormatRow(london, "yyyy-mm-dd", "hh:nn");
        EXPECT_EQ(london.time, at == UnixTime(2026, 1, 15, 12, 34) ? "12:34" : "13:34");
    }
    EXPECT_TRUE(shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Tz, PcZoneForms,
                         ::testing::Values(TzForm{"Empty", "", "UTC"},
                                           TzForm{"ColonArea", ":America/New_York", "America/New_York"},
                                           TzForm{"Area", "America/New_York", "America/New_York"},
                                           TzForm{"Southern", "Australia/Sydney", "Australia/Sydney"},
                                           // The C library looks for it inside the folder and falls back to UTC.
                                           TzForm{"RelativePath", "zoneinfo/Asia/Tokyo", ""},
                                           TzForm{"AbsolutePath", "$DIR/Asia/Tokyo", "Asia/Tokyo"},
                                           TzForm{"PathOutsideTheTree", "$TMP/Tokyo", ""},
                                           TzForm{"PosixString", "EST5EDT,M3.2.0,M11.1.0", ""},
                                           TzForm{"UnknownName", "Nowhere/Atlantis", ""}),
                         [](const auto& p) { return std::string(p.param.name); });

// With TZ unset the system's zone is named by the /etc/localtime link, else by /etc/timezone,
// and only when the file is that zone's: the classic copied /etc/localtime with a stale
// /etc/timezone names nothing.
TEST_F(ZoneFilesTest, TheSystemZoneIsNamedOnlyWhenItsFileIsTheZones) {
    TempDir temp;
    ScopedEnv tz("TZ", nullptr);
    const fs::path localtime = temp.path() / "localtime", timezone = temp.path() / "timezone";
    const fs::path tokyo = fs::path(MERIDEL_TEST_TZDIR) / "Asia" / "Tokyo";
    struct Row {
        const char* what;
        bool linked;          // /etc/localtime a link to Tokyo's file, else a copy of it
        const char* timezone; // its content; nullptr for none, "FIFO" for a FIFO
        const char* zone;
    } rows[] = {
        {"a link", true, nullptr, "Asia/Tokyo"},
        {"a link, /etc/timezone stale", true, "Europe/London\n", "Asia/Tokyo"},
        {"a copy named right", false, "Asia/Tokyo\n", "Asia/Tokyo"},
        {"a copy, /etc/timezone stale", false, "Europe/London\n", ""},
        {"a copy, no /etc/timezone", false, nullptr, ""},
        {"a copy, /etc/timezone a FIFO", false, "FIFO", ""},
        {"a copy, /etc/timezone names a path", false, "../../etc/passwd\n", ""},
    };
    for (const Row& r : rows) {
        fs::remove(localtime);
        fs::remove(timezone);
        if (r.linked)
            fs::create_symlink(tokyo, localtime);
        else
            fs::copy_file(tokyo, localtime);
        if (r.timezone && std::string(r.timezone) == "FIFO")
            ASSERT_EQ(mkfifo(timezone.c_str(), 0600), 0);
        else if (r.timezone)
            WriteAll(timezone, r.timezone);
        Platform::SetSystemZoneFilesForTests(localtime.string(), timezone.string());
        ExactZones::ResetForTests();
        EXPECT_EQ(Platform::PcZone(), r.zone) << r.what;
    }
    Platform::SetSystemZoneFilesForTests("", "");
}

} // namespace
