// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/TeamFrmUnit.h"

#include "airports/AirportData.h"
#include "clock/Clock.h"
#include "datetime/DateTime.h"
#include "planner/DayPlanner.h"
#include "platform.h"
#include "settings/INIUnit.h"
#include "shared/AirportCodeEdit.h"
#include "shared/CodeEntry.h"
#include "week/WorkWeek.h"
#include "windows/WindowParts.h"

#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace TeamFrmUnit {

// Lists team members with their current time, working state and sunlight, and lets the user add,
// rename, remove and reorder them. The settings' text lines are the single source: Reload parses
// them into roster_ and builds rows_, which maps a shown row to its line, while Refresh fills the
// cells that depend on the time. An edit changes the lines first and then calls Changed, so
// roster_, rows_ and the widget are rebuilt together. A one-shot timer runs Refresh while the
// window is shown. Enter on a member leaves its airport's index in chosen_ and closes the window.
TTeamFrm* TeamFrm = nullptr;

namespace {

using namespace std::chrono;

constexpr int kMargin = 12;
constexpr std::size_t kMostUnreadableListed = 100; // a hostile section lists no more than this
constexpr int kLineTextShown = 120;                // characters of an unreadable line listed
// Past the minute's (or second's) start, so that a timer that fires a little early sees the new one.
constexpr int kPastTheStartMs = 20;

QString Q(const std::string& text) { return MeridelFrmUnit::ToQString(text); }

// The section's lines as the settings hold them; a change to them is written back at exit (and a
// section the file never had comes only with a first member).
const std::vector<std::string>& SectionLines() {
    // A lasting empty vector, so that a reference can be returned when the settings hold no team
    // section.
    static const std::vector<std::string> none;
    return INIUnit::Settings.TeamLines ? *INIUnit::Settings.TeamLines : none;
}
// Creates the section if there is none, so callers ask for it after the checks that can refuse an
// edit; a refused edit then leaves the settings without one.
std::vector<std::string>& LinesToChange() {
    auto& lines = INIUnit::Settings.TeamLines;
    if (!lines)
        lines.emplace();
    return *lines;
}

// An unreadable line as listed: control bytes shown as such, a long line cut.
QString ListedLine(const std::string& text) {
    // Cut before converting, so a very long line costs little. UTF-8 takes at most four bytes a
    // character, so 480 bytes still hold the 120 characters wanted.
    QString shown = Q(text.substr(0, 4 * static_cast<std::size_t>(kLineTextShown)));
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    // A plain 500-letter line arrives here as 480 characters and is shown as its first 120 and an
    // ellipsis.
    if (shown.size() > kLineTextShown)
        shown = shown.left(kLineTextShown) + QChar(0x2026);
    return QLatin1Char('=') + shown;
}

// The sun's light as the planner shades it.
QColor Shade(SunTimes::Light light) {
    switch (light) {
    case SunTimes::Light::Day: return QColor(255, 236, 160);
    case SunTimes::Light::Twilight: return QColor(150, 168, 205);
    case SunTimes::Light::Night: return QColor(38, 48, 82);
    }
    return {};
}

// The hours are minutes since midnight, padded to two digits: 545 and 1020 read 09:05-17:00.
QString HoursText(const Team::Member& m) {
    const auto hm = [](minutes t) {
        return QStringLiteral("%1:%2")
            .arg(t.count() / 60, 2, 10, QLatin1Char('0'))
            .arg(t.count() % 60, 2, 10, QLatin1Char('0'));
    };
    return hm(m.start) + QLatin1Char('-') + hm(m.end);
}

} // namespace

// Splits the current time into a whole UTC minute and the seconds past it, so that the zone
// arithmetic works in minutes and the seconds are added back for display.
Moment MomentNow() {
    const double utc = Platform::UtcNow();
    // Milliseconds first: a day count a hair below the minute must not read as the minute before.
    const long long ms = std::llround((utc - DateTime::EncodeDate(1970, 1, 1)) * 86400000.0);
    // Rounds down for times before 1970 too, where plain division would round towards zero: -1 ms
    // gives (1 + 59999) / 60000 = 1, so minute -1, and the rest is 59.999 seconds rather than a
    // negative number.
    const long long minute = ms >= 0 ? ms / 60000 : -((-ms + 59999) / 60000);
    Moment m;
    m.utc = FlightTimes::UtcTime{minutes{minute}};
    // The two clocks are read a moment apart; rounding to a whole minute absorbs that. Local time
    // seven hours behind UTC is about -0.29167 days, and times 1440 that gives -420.
    m.pcOffset = minutes{std::llround((Platform::LocalNow() - utc) * 1440.0)};
    m.seconds = static_cast<double>(ms - minute * 60000) / 1000.0;
    return m;
}

// True when ShortTimeFormat would change the user's format. The answer sets both the ticker's
// period and whether Refresh passes seconds on, so the two stay in step.
bool ShowsSeconds() {
    const std::string& format = INIUnit::Settings.TimeFormat;
    return DayPlanner::ShortTimeFormat(format) != format;
}

// The seconds are added as a fraction of a day, 30 of them being 30 / 86400. AsciiUpper turns
// letters in the result, such as am or pm, into capitals.
QString TimeText(const Team::Now& now, double seconds) {
    const double at = FlightTimes::ToDayCount(now.local) + seconds / 86400.0;
    return Q(
        AirportData::AsciiUpper(Clock::FormatDateTime(INIUnit::Settings.TimeFormat, at, MeridelFrmUnit::ClockFormat)));
}

QString DayMark(const Team::Now& now) {
    if (now.dateShift == 0)
        return {};
    return Q(Clock::FormatDateTime("ddd", FlightTimes::ToDayCount(now.local), MeridelFrmUnit::ClockFormat));
}

TTeamFrm::TTeamFrm(QWidget* parent) : BuiltOnFirstUse(parent), ticker_(this) {
    WindowParts::SetUpWindow(this, "TeamFrm", QStringLiteral("Meridel Team"), {}, 15);
    ticker_.setObjectName(QStringLiteral("TeamTicker"));
    // One shot at a time: each firing refreshes and then measures a new delay from the clock, so
    // small delays do not add up and a changed clock is picked up at the next tick.
    ticker_.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which over a minute is 3 seconds.
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, [this] {
        Refresh();
        ArmTicker();
    });
}

TeamControls TTeamFrm::BuildControls() {
    TeamControls c;
    const QFontMetrics metrics(font());
    // Each column as wide as its widest usual text; the label and the city take what is left.
    const auto wide = [&metrics](const char* text) { return metrics.horizontalAdvance(QLatin1String(text)) + 18; };
    const int timeWidth = std::max(wide("00:00:00 PM"), wide("Time"));
    const std::array<int, ColumnCount> widths{
        200, wide("WWWW"), 150, timeWidth, wide("Wed"), wide("From you"), wide("weekend"), wide("twilight")};
    int listWidth = 4;
    for (int w : widths)
        listWidth += w;
    const int width = kMargin + listWidth + kMargin;
    const int listTop = 40, listHeight = 340;
    // The vertical layout adds up from the list: the panel at 40 + 340 + 10 = 390, the note at 424
    // and a window height of 504, so the button at height - 42 starts at 462 and ends at 495.
    const int panelTop = listTop + listHeight + 10;
    const int noteTop = panelTop + 34;
    const int height = noteTop + 30 + 50;
    setFixedSize(width, height);

    WindowParts::MakeBackground(this, QStringLiteral(":/windows/settings-background.svg"), {0, 0, width, height});

    c.Keys_F = WindowParts::MakeLabel(
        this, "Keys_F",
        QStringLiteral("Insert adds a member, Delete removes, F2 renames, Alt+Up/Down moves, Enter to City 2"),
        {kMargin, 10, width - 2 * kMargin, 24}, Qt::AlignLeft | Qt::AlignVCenter);

    c.TeamList = new QTreeWidget(this);
    c.TeamList->setObjectName(QStringLiteral("TeamList"));
    c.TeamList->setGeometry(kMargin, listTop, listWidth, listHeight);
    c.TeamList->setColumnCount(ColumnCount);
    c.TeamList->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Code"), QStringLiteral("City"),
                                 QStringLiteral("Time"), QStringLiteral("Day"), QStringLiteral("From you"),
                                 QStringLiteral("Work"), QStringLiteral("Sun")});
    for (int col = 0; col < ColumnCount; ++col)
        c.TeamList->setColumnWidth(col, widths[static_cast<std::size_t>(col)]);
    c.TeamList->headerItem()->setTextAlignment(FromYouCol, Qt::AlignRight | Qt::AlignVCenter);
    // The window's width was computed from these columns and the horizontal scroll bar is off, so
    // the last column keeps its measured width.
    c.TeamList->header()->setStretchLastSection(false);
    c.TeamList->header()->setSectionsMovable(false);
    c.TeamList->setRootIsDecorated(false);
    c.TeamList->setUniformRowHeights(true);
    c.TeamList->setAllColumnsShowFocus(true);
    c.TeamList->setSelectionMode(QAbstractItemView::SingleSelection);
    c.TeamList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.TeamList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.TeamList->setAccessibleName(QStringLiteral("Team members"));
    c.TeamList->installEventFilter(this);

    const Qt::Alignment onTheLine = Qt::AlignLeft | Qt::AlignVCenter;
    c.CodeLabel =
        WindowParts::MakeLabel(this, "CodeLabel", QStringLiteral("Code"), {kMargin, panelTop, 44, 25}, onTheLine);
    c.CodeApcB = WindowParts::MakeCodeField(this, "CodeApcB", {kMargin + 46, panelTop, 56, 25});
    c.CodeApcB->setAccessibleName(QStringLiteral("New member's airport code"));
    c.CodeApcB->setAccessibleDescription(QStringLiteral("Type a code; F1 or Enter searches; Tab to the label"));
    WindowParts::SetBackground(c.CodeApcB, WindowParts::FieldColour());
    c.CodeName_F = WindowParts::MakeLabel(this, "CodeName_F", QString(), {kMargin + 110, panelTop, 170, 25}, onTheLine);
    c.LabelLabel = WindowParts::MakeLabel(this, "LabelLabel", QStringLiteral("Label"),
                                          {kMargin + 290, panelTop, 48, 25}, onTheLine);
    c.LabelE = WindowParts::MakeEditField(this, "LabelE", QStringLiteral("the city when left empty"),
                                          QStringLiteral("Member's label"),
                                          {kMargin + 340, panelTop, width - 2 * kMargin - 340, 25});
    c.LabelE->setToolTip(QStringLiteral("Enter keeps it, Escape leaves it"));
    c.LabelE->installEventFilter(this);
    c.CodeApcB->installEventFilter(this);

    c.Note_F =
        WindowParts::MakeLabel(this, "Note_F", QString(), {kMargin, noteTop, width - 2 * kMargin, 26}, onTheLine);

    c.ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK,
                                              QRect((width - 79) / 2, height - 42, 79, 33));
    connect(c.ExitBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    connect(c.CodeApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this, [this](Qt::KeyboardModifiers shift, int vk) {
        // Fetched anew when the signal arrives: the c being filled here is a local that is gone by
        // then.
        const TeamControls& k = Controls();
        MeridelFrmUnit::ApcKeyUp(this, k.CodeApcB, k.CodeName_F, codeIndex_, codeTyped_, shift, vk);
    });

    setTabOrder(c.TeamList, c.CodeApcB);
    setTabOrder(c.CodeApcB, c.LabelE);
    setTabOrder(c.LabelE, c.ExitBtn);
    for (QWidget* control : std::initializer_list<QWidget*>{c.TeamList, c.CodeApcB, c.LabelE, c.ExitBtn})
        WindowParts::IgnoreStrayReleases(control);
    for (QWidget* w : std::initializer_list<QWidget*>{c.CodeLabel, c.CodeApcB, c.CodeName_F, c.LabelLabel, c.LabelE})
        w->hide();
    return c;
}

void TTeamFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    const auto& s = INIUnit::Settings;
    WindowParts::MoveOntoAScreen(this, s.TeamTop && s.TeamLeft ? std::optional<QPoint>(QPoint(*s.TeamLeft, *s.TeamTop))
                                                               : std::nullopt);
    // Airport indices start at 1, so 0 tells the caller that no member was chosen in this showing.
    chosen_ = 0;
    editing_ = Edit::None;
    ShowPanel(false);
    const int r = SelectedRow();
    Reload(r < 0 ? 0 : static_cast<std::ptrdiff_t>(rows_[static_cast<std::size_t>(r)].line));
    Controls().TeamList->setFocus(Qt::OtherFocusReason);
    ArmTicker();
}

void TTeamFrm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    ticker_.stop();
    // Wayland tells no program where its windows are: a place read from it would be 0,0.
    if (WindowParts::WindowSystemTellsPositions()) {
        INIUnit::Settings.TeamTop = y();
        INIUnit::Settings.TeamLeft = x();
    }
}

void TTeamFrm::ArmTicker() {
    // On the minute (the second when the format shows seconds), from the PC's clock.
    const int period = ShowsSeconds() ? 1000 : 60000;
    const double now = Platform::UtcNow();
    const auto msOfDay = static_cast<long long>(std::llround((now - std::floor(now)) * 86400000.0));
    // At 42.5 seconds past the minute, with a one-minute period, this waits 60000 - 42500 + 20 =
    // 17520 ms.
    ticker_.start(static_cast<int>(period - msOfDay % period) + kPastTheStartMs);
}

int TTeamFrm::SelectedRow() const {
    if (!ControlsBuilt())
        return -1;
    auto* list = const_cast<TTeamFrm*>(this)->Controls().TeamList;
    const QTreeWidgetItem* item = list->currentItem();
    // Reload adds one top-level item for each entry of rows_, in the same order, so this number
    // also indexes rows_.
    return item ? list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

// Throws away rows and items and rebuilds them from the settings, so item pointers and row numbers
// taken earlier no longer hold. selectLine is an index into the lines, not a row, because a line
// without a row makes the two differ.
void TTeamFrm::Reload(std::ptrdiff_t selectLine) {
    const TeamControls& c = Controls();
    roster_ = Team::ReadRoster(SectionLines());
    rows_.clear();
    unlisted_ = 0;
    std::size_t members = 0, unreadable = 0;
    for (std::size_t i = 0; i < roster_.lines.size(); ++i) {
        const Team::Line& line = roster_.lines[i];
        if (line.member) {
            // Members and unreadable lines are capped separately, in line order. With 130
            // unreadable lines, the first 100 get rows and unlisted_ ends at 30.
            if (members++ < Team::kMostMembers)
                rows_.push_back({i, true});
        } else if (unreadable++ < kMostUnreadableListed) {
            rows_.push_back({i, false});
        } else {
            ++unlisted_;
        }
    }

    c.TeamList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows_.size()));
    const QColor grey(128, 128, 128);
    for (const Row& row : rows_) {
        auto* item = new QTreeWidgetItem;
        const Team::Line& line = roster_.lines[row.line];
        if (row.member) {
            const Team::Member& m = *line.member;
            const QString label = Q(Team::ShownLabel(m.label));
            item->setText(LabelCol, label);
            item->setText(CodeCol, Q(AirportData::AirportCode(m.index)));
            item->setText(CityCol, Q(AirportData::ShortCityName(m.index)));
            item->setTextAlignment(FromYouCol, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            const QString text = ListedLine(line.text);
            item->setText(LabelCol, text + QStringLiteral("  \u2014  ") + Q(line.error));
            item->setToolTip(LabelCol, Q(line.error));
            item->setData(LabelCol, Qt::AccessibleTextRole,
                          QStringLiteral("Line not read: %1. %2").arg(text, Q(line.error)));
            for (int col = 0; col < ColumnCount; ++col)
                item->setForeground(col, grey);
        }
        items << item;
    }
    c.TeamList->addTopLevelItems(items);
    // Spanning is set in the view by row number, so the items must be in the tree first. An
    // unreadable line has no other cells to show and takes the whole width.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (!rows_[r].member)
            c.TeamList->setFirstColumnSpanned(static_cast<int>(r), QModelIndex(), true);

    QStringList notes;
    if (roster_.leftOut > 0)
        notes << (roster_.leftOut == 1
                      ? QStringLiteral("1 more member is left out (100 at most are shown).")
                      : QStringLiteral("%1 more members are left out (100 at most are shown).").arg(roster_.leftOut));
    if (unlisted_ > 0)
        notes << QStringLiteral("%1 more lines that cannot be read are not listed.").arg(unlisted_);
    if (rows_.empty())
        notes << QStringLiteral("No members yet: Insert adds one.");
    c.Note_F->setText(notes.join(QLatin1Char(' ')));

    // The row of the line asked for, else the nearest one before it.
    int select = -1;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (static_cast<std::ptrdiff_t>(rows_[r].line) <= selectLine)
            select = static_cast<int>(r);
    if (select < 0 && !rows_.empty())
        select = 0;
    if (select >= 0)
        c.TeamList->setCurrentItem(c.TeamList->topLevelItem(select));
    Refresh();
}

// Updates the items in place rather than reloading, so a tick leaves the selection and an open
// edit panel undisturbed. The moment is read once, so the rows agree with one another.
void TTeamFrm::Refresh() {
    if (!ControlsBuilt())
        return;
    const TeamControls& c = Controls();
    const Moment moment = MomentNow();
    const double seconds = ShowsSeconds() ? moment.seconds : 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (!rows_[r].member)
            continue;
        const Team::Member& m = *roster_.lines[rows_[r].line].member;
        const Team::Now now = Team::At(m, moment.utc, moment.pcOffset);
        QTreeWidgetItem* item = c.TeamList->topLevelItem(static_cast<int>(r));
        const QString time = TimeText(now, seconds);
        item->setText(TimeCol, time);
        // Bold marks daylight saving time. The font is replaced when that state changes, not at
        // each tick.
        if (item->font(TimeCol).bold() != now.dst) {
            QFont bold = item->font(TimeCol);
            bold.setBold(now.dst);
            item->setFont(TimeCol, bold);
        }
        item->setText(DayCol, DayMark(now));
        item->setText(FromYouCol, Q(Team::FromYouText(now.fromYou)));
        item->setText(WorkCol, Q(Team::WorkText(now.work)));
        item->setForeground(WorkCol, now.work == Team::Work::AtWork ? QColor(0, 110, 40) : QColor(Qt::black));
        item->setText(SunCol, Q(Team::SunText(now.sun)));
        // The night shade is dark, so its text turns white to stay readable. A member without sun
        // data gets an empty brush, which removes the shading.
        if (now.sun) {
            item->setBackground(SunCol, Shade(*now.sun));
            item->setForeground(SunCol, *now.sun == SunTimes::Light::Night ? QColor(Qt::white) : QColor(Qt::black));
        } else {
            item->setBackground(SunCol, QBrush());
        }
        // A screen reader reads the row as one sentence, from its first cell.
        item->setData(LabelCol, Qt::AccessibleTextRole, Q(Team::SpokenText(m, now, TimeText(now).toStdString())));
        QString tip = Q(m.label) + QLatin1Char('\n');
        tip += now.zone.empty()
                   ? Q(now.why)
                   : QStringLiteral("Times from the zone %1 in this PC's time-zone database.").arg(Q(now.zone));
        tip += QStringLiteral("\nWorks %1, %2.").arg(HoursText(m), Q(WorkWeek::DaysText(m.days)));
        if (!now.sun)
            tip += QStringLiteral("\nMeridel knows no position for an airport of your own, so it shows no sun.");
        for (int col = 0; col < ColumnCount; ++col)
            item->setToolTip(col, tip);
    }
}

// Reads editing_, so callers set that before showing the panel. The code field belongs to adding
// alone; a rename shows the airport as plain text in CodeName_F.
void TTeamFrm::ShowPanel(bool shown) {
    const TeamControls& c = Controls();
    const bool adding = shown && editing_ == Edit::Adding;
    c.CodeLabel->setVisible(adding);
    c.CodeApcB->setVisible(adding);
    c.CodeName_F->setVisible(shown);
    c.LabelLabel->setVisible(shown);
    c.LabelE->setVisible(shown);
}

void TTeamFrm::StartAdd() {
    const TeamControls& c = Controls();
    editing_ = Edit::Adding;
    // Index 0 means no airport yet. Resetting it along with the field keeps the airport of an
    // earlier add from being committed under an empty code.
    codeIndex_ = 0;
    codeTyped_.clear();
    c.CodeApcB->clear();
    c.CodeName_F->clear();
    c.LabelE->clear();
    ShowPanel(true);
    c.CodeApcB->setFocus(Qt::OtherFocusReason);
}

void TTeamFrm::StartRename() {
    const TeamControls& c = Controls();
    const int r = SelectedRow();
    if (r < 0 || !rows_[static_cast<std::size_t>(r)].member) {
        Platform::PlayAsterisk();
        return;
    }
    const Team::Member& m = *roster_.lines[rows_[static_cast<std::size_t>(r)].line].member;
    editing_ = Edit::Renaming;
    c.CodeName_F->setText(Q(AirportData::AirportCode(m.index) + " " + AirportData::ShortCityName(m.index)));
    // The label as stored, not as ShownLabel gives it, since this text is what gets written back.
    c.LabelE->setText(Q(m.label));
    c.LabelE->selectAll();
    ShowPanel(true);
    c.LabelE->setFocus(Qt::OtherFocusReason);
}

// Carries out an add or a rename in a fixed order: check the airport or the row, settle the label,
// then touch the settings' lines. A bad code or label beeps and leaves the panel open, with the
// focus on the field to correct.
void TTeamFrm::CommitEdit() {
    const TeamControls& c = Controls();
    const int r = SelectedRow();
    const bool adding = editing_ == Edit::Adding;
    if (adding && (codeIndex_ < 1 || codeIndex_ > AirportData::AirportCount())) {
        Platform::PlayAsterisk();
        c.CodeApcB->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!adding && (r < 0 || !rows_[static_cast<std::size_t>(r)].member)) {
        CancelEdit();
        return;
    }
    // A new member keeps the default hours and days of Team::Member; a rename starts from a copy
    // of the parsed member.
    Team::Member m;
    if (adding)
        m.index = codeIndex_;
    else
        m = *roster_.lines[rows_[static_cast<std::size_t>(r)].line].member;
    std::string label = c.LabelE->text().trimmed().toStdString();
    if (label.empty())
        label = AirportData::ShortCityName(m.index);
    if (const std::string why = Team::LabelError(label); !why.empty()) {
        Platform::PlayAsterisk();
        c.Note_F->setText(Q(why));
        c.LabelE->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!adding && label == m.label) {
        CancelEdit(); // the line stays as it was written
        return;
    }
    m.label = label;
    std::vector<std::string>& lines = LinesToChange();
    std::size_t at = 0;
    if (adding) {
        // After the selected row's line, or at the end.
        at = r < 0 ? lines.size() : rows_[static_cast<std::size_t>(r)].line + 1;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Team::LineText(m));
    } else {
        // Its hours and days as the line gave them; only the label is new.
        at = rows_[static_cast<std::size_t>(r)].line;
        lines[at] = Team::LineText(m);
    }
    CancelEdit();
    // Must follow the change to the lines: the indices in rows_ can be out of date until Reload
    // has run. It also rewrites Note_F, which removes a label error shown there.
    Changed(static_cast<std::ptrdiff_t>(at));
}

void TTeamFrm::CancelEdit() {
    editing_ = Edit::None;
    codeTyped_.clear();
    ShowPanel(false);
    Controls().TeamList->setFocus(Qt::OtherFocusReason);
}

void TTeamFrm::DeleteSelected() {
    const int r = SelectedRow();
    if (r < 0)
        return;
    const Row row = rows_[static_cast<std::size_t>(r)];
    const Team::Line& line = roster_.lines[row.line];
    const std::string question = row.member
                                     ? "Remove " + Team::ShownLabel(line.member->label) + " (" +
                                           AirportData::AirportCode(line.member->index) + ") from the team?"
                                     : "Remove the line \"" + ListedLine(line.text).toStdString() + "\" from the team?";
    if (!Platform::AskYesNo(question))
        return;
    std::vector<std::string>& lines = LinesToChange();
    if (row.line >= lines.size())
        return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(row.line));
    // The row that took its place stays selected; after the last, the one before.
    Changed(static_cast<std::ptrdiff_t>(row.line));
}

// by is -1 for up and 1 for down. At either end, or with no row selected, it beeps and changes
// nothing.
void TTeamFrm::MoveSelected(int by) {
    const int r = SelectedRow();
    const int to = r + by;
    if (r < 0 || to < 0 || to >= static_cast<int>(rows_.size())) {
        Platform::PlayAsterisk();
        return;
    }
    // Moved past the neighbouring row: the two lines trade places, their text as it was.
    std::vector<std::string>& lines = LinesToChange();
    const std::size_t a = rows_[static_cast<std::size_t>(r)].line, b = rows_[static_cast<std::size_t>(to)].line;
    if (a >= lines.size() || b >= lines.size())
        return;
    std::swap(lines[a], lines[b]);
    Changed(static_cast<std::ptrdiff_t>(b));
}

void TTeamFrm::EnterOnSelected() {
    const int r = SelectedRow();
    if (r < 0 || !rows_[static_cast<std::size_t>(r)].member) {
        Platform::PlayAsterisk();
        return;
    }
    // Set before done(), so the caller finds the index once the dialog has ended.
    chosen_ = roster_.lines[rows_[static_cast<std::size_t>(r)].line].member->index;
    done(QDialog::Accepted);
}

void TTeamFrm::Changed(std::ptrdiff_t selectLine) { Reload(selectLine); }

void TTeamFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // The first Escape puts away an open panel, the next one closes the window.
        if (Editing())
            CancelEdit();
        else
            reject();
        return;
    }
    // Enter never reaches a default button: the list and the label field act on it themselves.
    if (WindowParts::IsEnterKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

// Returning true ends an event here, so neither the watched widget nor keyPressEvent sees it.
// Events other than key presses and releases go straight to the base class.
bool TTeamFrm::eventFilter(QObject* watched, QEvent* event) {
    if (!ControlsBuilt() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QDialog::eventFilter(watched, event);
    const TeamControls& c = Controls();
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    if (watched == c.TeamList) {
        const bool alt = key->modifiers() & Qt::AltModifier;
        // Enter acts on its release, as in the search window: its press must not reach the window below.
        if (WindowParts::IsEnterKey(key->key())) {
            // Key repeats are ignored, and the press is swallowed along with the release, so the
            // tree does not act on Enter itself.
            if (!press && !key->isAutoRepeat())
                EnterOnSelected();
            return true;
        }
        if (!press)
            return false;
        switch (key->key()) {
        case Qt::Key_Insert: StartAdd(); return true;
        case Qt::Key_Delete: DeleteSelected(); return true;
        case Qt::Key_F2: StartRename(); return true;
        // Without Alt the key breaks out of the switch, and the tree moves its selection as usual.
        case Qt::Key_Up:
            if (alt) {
                MoveSelected(-1);
                return true;
            }
            break;
        case Qt::Key_Down:
            if (alt) {
                MoveSelected(1);
                return true;
            }
            break;
        default: break;
        }
    } else if (watched == c.LabelE && WindowParts::IsEnterKey(key->key())) {
        // The label is committed on the release, as the list does with Enter; the press is
        // consumed too.
        if (!press && !key->isAutoRepeat())
            CommitEdit();
        return true;
    } else if (watched == c.CodeApcB && press && key->key() == Qt::Key_Tab && editing_ == Edit::Adding) {
        // On to the label once a code is there; without one, the field beeps and keeps the focus.
        if (codeIndex_ < 1) {
            Platform::PlayAsterisk();
            return true;
        }
    }
    // A Tab pressed with an airport already found comes through to here, and the normal tab order
    // takes the focus to LabelE.
    return QDialog::eventFilter(watched, event);
}

} // namespace TeamFrmUnit
