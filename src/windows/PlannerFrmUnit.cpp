// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/PlannerFrmUnit.h"

#include "airports/AirportData.h"
#include "clock/Clock.h"
#include "settings/INIUnit.h"
#include "shared/CodeEntry.h"
#include "sun/AirportPositions.h"
#include "week/WorkWeek.h"
#include "windows/WindowParts.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace PlannerFrmUnit {

// Shows one day of the local airport as hour columns against four rows: three airports, then UTC.
// showEvent fills rows_ first, since ShowDate and Today take row 0 as the local airport and the
// drawing and text code knows UTC as the last row. A change of day goes through ShowDate, which
// gets a plan from PlanOf and replaces date_ and plan_ only if that plan has no error. Select then
// sets the column and writes its times into the note. PlanGrid keeps no copy of the day: it paints
// from the window's plan, rows and selection, and sends keys and clicks back to the window.
TPlanFrm* PlanFrm = nullptr;

namespace {

using namespace std::chrono;

// 24 hours and the one repeated when clocks go back. The window's width is fixed from this, so a
// day with 24 columns leaves the last column's space unpainted.
constexpr int kMaxColumns = 25; // the longest local day
constexpr int kHeadWidth = 100; // the rows' names
constexpr int kMargin = 12;

QString Q(const std::string& text) { return MeridelFrmUnit::ToQString(text); }

// c_encoding() counts from Sunday as 0 to Saturday as 6, so the table must start with Sunday. The
// names stay English whatever the system's language.
QString WeekdayName(local_days day) {
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return QString::fromLatin1(kNames[weekday{day}.c_encoding()]);
}

// The sun's shading, and the text on it.
QColor Shade(const std::optional<SunTimes::Light>& light) {
    // No light value gives a plain near-white, distinct from the three shades below.
    if (!light)
        return QColor(246, 246, 246);
    switch (*light) {
    case SunTimes::Light::Day: return QColor(255, 236, 160);
    case SunTimes::Light::Twilight: return QColor(150, 168, 205);
    case SunTimes::Light::Night: return QColor(38, 48, 82);
    }
    // Reached only by a value outside the cases above; the colour returned is then an invalid
    // QColor.
    return {};
}

} // namespace

// Only the frame is set up here. The window gets its size in BuildControls, because that depends
// on the grid's measured cells.
TPlanFrm::TPlanFrm(QWidget* parent) : BuiltOnFirstUse(parent) {
    WindowParts::SetUpWindow(this, "PlanFrm", QStringLiteral("Meridel Day Planner"), {}, 15);
}

PlanControls TPlanFrm::BuildControls() {
    PlanControls c;
    // The grid comes first: its constructor measures the font, and the sizes of the window and of
    // the row labels follow from its column width and row height.
    c.Grid = new PlanGrid(this);
    const int gridWidth = kMaxColumns * c.Grid->ColumnWidth();
    const int width = kMargin + kHeadWidth + gridWidth + kMargin;
    const int gridTop = 52, gridHeight = 4 * c.Grid->RowHeight();
    // The 100 pixels under the grid hold the note (8 to 52 below it) and the button (58 to 91
    // below it). With rows of 48 the height is 52 + 192 + 100 = 344.
    const int height = gridTop + gridHeight + 100;
    setFixedSize(width, height);

    WindowParts::MakeBackground(this, QStringLiteral(":/windows/settings-background.svg"), {0, 0, width, height});

    auto* dateLabel = new QLabel(QStringLiteral("&Date"), this);
    dateLabel->setGeometry(kMargin, 12, 48, 25);
    // The field is at least 120 pixels wide, and wider when the font needs more for ten characters
    // and 20 pixels of room.
    c.DateE = WindowParts::MakeEditField(
        this, "DateE", QStringLiteral("YYYY-MM-DD"), QStringLiteral("Date at the local airport"),
        {kMargin + 50, 12, std::max(120, fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 20), 25});
    c.DateE->setToolTip(QStringLiteral("Type a date; PgUp/PgDn a day, Home today"));
    // The buddy makes the label's "&D" work: Alt+D moves the focus to the date field.
    dateLabel->setBuddy(c.DateE);
    c.DayName_F = new QLabel(this);
    c.DayName_F->setObjectName(QStringLiteral("DayName_F"));
    c.DayName_F->setGeometry(c.DateE->geometry().right() + 12, 12, 360, 25);
    auto* keys =
        new QLabel(QStringLiteral("PgUp/PgDn a day, Home today, Left/Right an hour, Enter to the shifter"), this);
    keys->setGeometry(width - kMargin - 520, 12, 520, 25);
    keys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Each row's heading is two lines, the code and under it the city, both starting from the same
    // top as the grid's row so that they stay level with its cells.
    const int lineHeight = fontMetrics().height() + 2;
    for (int r = 0; r < 4; ++r) {
        const int top = gridTop + r * c.Grid->RowHeight() + 2;
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("RowName%1_F").arg(r));
        name->setGeometry(kMargin, top, kHeadWidth - 6, lineHeight);
        c.RowName_F[static_cast<std::size_t>(r)] = name;
        auto* city = new WindowParts::CityNameLabel(this);
        city->setObjectName(QStringLiteral("RowCity%1_F").arg(r));
        city->setGeometry(kMargin, top + lineHeight, kHeadWidth - 6, lineHeight);
        city->SetSmallestPixels(10);
        c.RowCity_F[static_cast<std::size_t>(r)] = city;
    }
    c.Grid->setGeometry(kMargin + kHeadWidth, gridTop, gridWidth, gridHeight);

    c.Note_F = new QLabel(this);
    c.Note_F->setObjectName(QStringLiteral("Note_F"));
    c.Note_F->setGeometry(kMargin, gridTop + gridHeight + 8, width - 2 * kMargin, 44);
    c.Note_F->setWordWrap(true);
    c.Note_F->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    c.ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK,
                                              QRect((width - 79) / 2, height - 42, 79, 33));
    connect(c.ExitBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // textEdited comes only from the user's typing, not from setText, so the date written by
    // ShowDate does not come back here. Text that is not yet a date changes the note alone; the
    // grid keeps its day.
    connect(c.DateE, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto date = FlightTimes::ParseDate(text.trimmed().toStdString());
        if (!date) {
            // The handlers ask Controls() again, because the local c is gone once this method has
            // returned.
            Controls().Note_F->setText(QStringLiteral("Type a date as YYYY-MM-DD."));
            return;
        }
        // While this is set, ShowDate and Refuse leave the field's text alone, so typing is not
        // overwritten and the cursor does not jump.
        writing_ = true;
        ShowDate(*date);
        writing_ = false;
    });
    // Leaving the field, it shows the day the grid shows again.
    connect(c.DateE, &QLineEdit::editingFinished, this, [this] {
        // date_ starts as 0/0/0, which is not ok(), so nothing is written back until a day has
        // been shown.
        if (date_.ok())
            Controls().DateE->setText(Q(FlightTimes::DateText(date_)));
    });
    // Tab goes from the grid to the date and then to OK, although the date field stands above the
    // grid.
    setTabOrder(c.Grid, c.DateE);
    setTabOrder(c.DateE, c.ExitBtn);
    for (QWidget* control : std::initializer_list<QWidget*>{c.DateE, c.Grid, c.ExitBtn})
        WindowParts::IgnoreStrayReleases(control);
    return c;
}

// The day is the local airport's, not this PC's: at 23:30 UTC, a local clock one hour ahead
// already gives the next date. Before showEvent has filled the rows, UTC stands in.
year_month_day TPlanFrm::Today() const {
    const auto clock = rows_.empty() ? DayPlanner::UtcClock() : rows_[0].source.clock;
    return year_month_day{floor<days>(FlightTimes::ToLocal(clock, FlightTimes::UtcNowToTheMinute()))};
}

void TPlanFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising. It must
    // keep the day and the hour chosen; only a real opening goes back to today.
    if (event->spontaneous())
        return;
    const auto& s = INIUnit::Settings;
    // The stored place counts only when both halves are there. The test is for presence, so a
    // stored 0 is a valid coordinate.
    WindowParts::MoveOntoAScreen(this, s.PlanTop && s.PlanLeft ? std::optional<QPoint>(QPoint(*s.PlanLeft, *s.PlanTop))
                                                               : std::nullopt);
    // The airports the main window shows now; the day the local airport has now.
    rows_.clear();
    // One instant for all the rows, so that a minute passing inside the loop cannot make them
    // differ.
    const FlightTimes::UtcTime now = FlightTimes::UtcNowToTheMinute();
    for (const int index : {MeridelFrmUnit::LocalIndex, MeridelFrmUnit::City1Index, MeridelFrmUnit::City2Index}) {
        Row row;
        row.index = index;
        // An index outside the airport list still gets a row, named "?" and on UTC, because the
        // four rows must keep their positions.
        if (index >= 1 && index <= AirportData::AirportCount()) {
            row.name = Q(AirportData::ShortCityName(index));
            row.code = Q(AirportData::AirportCode(index));
            row.source = DayPlanner::AirportPlaceClock(index, now, false);
            row.hasSun = AirportPositions::PositionAt(index).has_value();
        } else {
            row.name = QStringLiteral("?");
            row.source.clock = DayPlanner::UtcClock();
        }
        rows_.push_back(std::move(row));
    }
    Row utc;
    utc.name = QStringLiteral("UTC");
    utc.source.clock = DayPlanner::UtcClock();
    // UTC goes in last and its index stays 0. The other methods know it by r + 1 == rows_.size(),
    // so no row may follow it.
    rows_.push_back(std::move(utc));
    // The format must be set before ShowDate, whose call to Select already writes times with it.
    timeFormat_ = DayPlanner::ShortTimeFormat(s.TimeFormat);
    Controls().Grid->setFocus(Qt::OtherFocusReason);
    ShowDate(Today());
}

// The place is kept when the window is really hidden, not when the window system minimises it. It
// goes into the settings in memory here.
void TPlanFrm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    INIUnit::Settings.PlanTop = y();
    INIUnit::Settings.PlanLeft = x();
}

// Returns true only when the date is now on show. An impossible date, such as month 13, is turned
// down without a note; the other refusals explain themselves through Refuse.
bool TPlanFrm::ShowDate(year_month_day date) {
    const PlanControls& c = Controls();
    if (!date.ok())
        return false;
    // Paging on from the last day of 9998 asks for year 9999 and ends here, with the old day still
    // shown.
    if (date.year() < year{1} || date.year() > year{9998}) {
        Refuse(QStringLiteral("The planner shows the years 1 to 9998."));
        return false;
    }
    // The plan is held in a local until its error is checked, so a refused date leaves plan_ and
    // date_ as they were.
    DayPlanner::Plan plan = PlanOf(date);
    if (plan.error != DayPlanner::PlanError::None) {
        // The error text is made into a sentence: a capital first, a full stop after. Refuse may
        // then add a second sentence.
        QString why = Q(DayPlanner::PlanErrorText(plan, rows_[0].code.toStdString()));
        if (!why.isEmpty())
            why[0] = why[0].toUpper();
        Refuse(why + QLatin1Char('.'));
        return false;
    }
    // This has to be worked out before date_ and plan_ are overwritten below.
    const bool sameDay = date == date_ && !plan_.columns.empty();
    date_ = date;
    plan_ = std::move(plan);
    if (!writing_)
        c.DateE->setText(Q(FlightTimes::DateText(date)));
    ShowRowNames();
    // The column's number is kept, not its clock time: 23 becomes 22 on a day of 23 columns.
    // Column 0 counts as no choice, so a new day with more than 9 columns opens at 9. Showing the
    // same day again leaves the selection alone.
    if (!sameDay) {
        // The same hour of the new day where it has one: working hours start at 9.
        selected_ = std::clamp(selected_ == 0 && plan_.columns.size() > 9 ? 9 : selected_, 0,
                               static_cast<int>(plan_.columns.size()) - 1);
    }
    const QString today = date == Today() ? QStringLiteral(", today") : QString();
    c.DayName_F->setText(WeekdayName(local_days{date}) + today +
                         QStringLiteral(", %1 at %2").arg(Q(DayPlanner::DayLengthText(plan_.length)), rows_[0].code));
    // Select writes the note afresh; the clearing shows only if the plan has no columns and Select
    // returns early.
    c.Note_F->clear();
    Select(selected_);
    return true;
}

// Explains a refused date and, unless the user is typing, puts the shown day back into the field.
// Before any day has been shown there is nothing to go back to, so the reason stands alone.
void TPlanFrm::Refuse(const QString& why) {
    const PlanControls& c = Controls();
    if (!writing_ && date_.ok())
        c.DateE->setText(Q(FlightTimes::DateText(date_)));
    // StepDays looks for the words " Still showing" to cut this ending off, so the two texts must
    // change together.
    c.Note_F->setText(date_.ok() ? why + QStringLiteral(" Still showing %1.").arg(Q(FlightTimes::DateText(date_)))
                                 : why);
}

// Builds the day's plan and, on the way, refreshes each airport row's clock source, which is why
// it is not const. It leaves date_ and plan_ alone, so StepDays can call it just to learn an
// error.
DayPlanner::Plan TPlanFrm::PlanOf(year_month_day date) {
    // The database is asked about the day shown, not today.
    const FlightTimes::UtcTime noon{sys_days{date} + hours{12}};
    std::vector<DayPlanner::Place> places;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        const bool utc = r + 1 == rows_.size();
        if (!utc && row.index >= 1)
            row.source = DayPlanner::AirportPlaceClock(row.index, noon, false);
        // The places go in the order of rows_, so that cell r of a column belongs to row r. UTC
        // has no position and a plain Monday to Friday week.
        places.push_back({row.source.clock, utc ? std::nullopt : AirportPositions::PositionAt(row.index), !utc,
                          utc ? WorkWeek::kMondayToFriday : WorkWeek::AirportWorkDays(row.index)});
    }
    return DayPlanner::PlanDay(date, places);
}

// Runs again for each day shown, because PlanOf may have changed a row's zone or the reason it has
// none. The label arrays hold four entries, so rows_ must not grow past four.
void TPlanFrm::ShowRowNames() {
    const PlanControls& c = Controls();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        QLabel* label = c.RowName_F[r];
        const bool utc = r + 1 == rows_.size();
        const QString role = r == 0 ? QStringLiteral("local airport") : QStringLiteral("city %1").arg(r);
        label->setText(utc ? QStringLiteral("UTC") : row.code);
        c.RowCity_F[r]->setText(utc ? QString() : row.name);
        QString tip;
        if (utc) {
            tip = QStringLiteral("Coordinated Universal Time");
        } else {
            // An empty zone means the source has an explanation instead, and the tip shows that.
            tip =
                row.source.zone.empty()
                    ? Q(row.source.why)
                    : QStringLiteral("Times from the zone %1 in this PC's time-zone database.").arg(Q(row.source.zone));
            if (!row.hasSun)
                tip += QStringLiteral(" Meridel knows no position for an airport of your own, so this row has no "
                                      "shading by the sun.");
        }
        label->setToolTip(tip);
        // The city's own tip starts with the name in full, since the label fits it to a narrow
        // line.
        c.RowCity_F[r]->setToolTip(utc ? tip : row.name + QLatin1Char('\n') + tip);
        label->setAccessibleName(utc ? QStringLiteral("UTC row")
                                     : QStringLiteral("%1 row, %2, %3").arg(role, row.code, row.name));
        label->setAccessibleDescription(tip);
    }
    c.Grid->update();
}

// Needs a day already on show, as it counts from date_. Going through sys_days carries over month
// and year ends: the 31st and one day is the 1st.
void TPlanFrm::StepDays(int n) {
    const year_month_day next{sys_days{date_} + days{n}};
    // A step of 0 has no direction in which to look further, so it ends here even if refused.
    if (ShowDate(next) || n == 0)
        return;
    // A date the clocks jumped over: on to the one beyond it, and the note says why.
    const QString why = Controls().Note_F->text();
    // ShowDate only says true or false, so the plan is asked again for the kind of error. If the
    // 30th was skipped, a step on from the 29th shows the 31st, and a step back from the 31st
    // shows the 29th. The reason was read beforehand, because this second ShowDate overwrites the
    // note; it is put in front of the new text.
    if (PlanOf(next).error == DayPlanner::PlanError::DateSkipped &&
        ShowDate(year_month_day{sys_days{next} + days{n > 0 ? 1 : -1}}))
        Controls().Note_F->setText(why.left(why.indexOf(QStringLiteral(" Still showing"))) + QLatin1Char(' ') +
                                   Controls().Note_F->text());
}

void TPlanFrm::ShowToday() { ShowDate(Today()); }

// Takes any number and brings it into range, so callers need no checks: Left at column 0 stays at
// 0, and a click past the last hour picks the last hour.
void TPlanFrm::Select(int column) {
    const PlanControls& c = Controls();
    if (plan_.columns.empty())
        return;
    selected_ = std::clamp(column, 0, static_cast<int>(plan_.columns.size()) - 1);
    const QString text = ColumnText(selected_);
    // The cells are painted, not widgets, so a screen reader learns the selected hour from the
    // grid's name.
    c.Grid->setAccessibleName(text);
    c.Note_F->setText(text);
    c.Grid->setAccessibleDescription(plan_.columns[static_cast<std::size_t>(selected_)].allWork
                                         ? QStringLiteral("All three in working hours")
                                         : QString());
    c.Grid->update();
}

void TPlanFrm::EnterOnSelected() {
    if (plan_.columns.empty())
        return;
    const FlightTimes::UtcTime at = plan_.columns[static_cast<std::size_t>(selected_)].utc;
    // An empty std::function would throw when called, so it is tested first. The window closes
    // only if the shifter took the instant; otherwise it stays open with the note.
    if (ShowInShifter && ShowInShifter(at)) {
        done(QDialog::Accepted);
        return;
    }
    Controls().Note_F->setText(
        QStringLiteral("That hour is beyond the time shifter's week (168 hours either side of now)."));
}

// Gives one part for each row, joined by commas; an index outside the plan gives an empty text.
QString TPlanFrm::ColumnText(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= plan_.columns.size())
        return {};
    const DayPlanner::Column& c = plan_.columns[static_cast<std::size_t>(column)];
    QStringList parts;
    for (std::size_t r = 0; r < c.cells.size() && r < rows_.size(); ++r) {
        const DayPlanner::Cell& cell = c.cells[r];
        QString time = Q(AirportData::AsciiUpper(
            Clock::FormatDateTime(timeFormat_, FlightTimes::ToDayCount(cell.local), MeridelFrmUnit::ClockFormat)));
        // The weekday is added only where the row's date differs from the day shown.
        if (cell.dateShift != 0)
            time += QLatin1Char(' ') + WeekdayName(floor<days>(cell.local));
        const bool utc = r + 1 == rows_.size();
        parts << (utc ? time + QStringLiteral(" UTC") : time + QStringLiteral(" in ") + rows_[r].name);
    }
    return parts.join(QStringLiteral(", "));
}

// The mouse can be over space without a column, as on a day of fewer than 25 hours, so both
// indexes are checked and an empty text means no tip.
QString TPlanFrm::CellToolTip(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows_.size() ||
        static_cast<std::size_t>(column) >= plan_.columns.size())
        return {};
    const DayPlanner::Cell& cell = plan_.columns[static_cast<std::size_t>(column)].cells[static_cast<std::size_t>(row)];
    const std::string text = FlightTimes::LocalText(cell.local);
    QStringList parts{(row + 1 == static_cast<int>(rows_.size()) ? QStringLiteral("UTC")
                                                                 : rows_[static_cast<std::size_t>(row)].code) +
                      QLatin1Char(' ') + WeekdayName(floor<days>(cell.local)) + QLatin1Char(' ') + Q(text)};
    if (cell.sun)
        parts << (*cell.sun == SunTimes::Light::Day        ? QStringLiteral("day")
                  : *cell.sun == SunTimes::Light::Twilight ? QStringLiteral("civil twilight")
                                                           : QStringLiteral("night"));
    if (cell.dst)
        parts << QStringLiteral("daylight saving");
    // A work mark on the UTC row is passed over here and in the painting, as UTC is no place of
    // work.
    if (cell.work && row + 1 != static_cast<int>(rows_.size()))
        parts << QStringLiteral("working hours");
    if (cell.clockChange)
        parts << QStringLiteral("the clocks change in this hour");
    QString tip = parts.join(QStringLiteral(", "));
    if (row + 1 != static_cast<int>(rows_.size())) {
        const Row& r = rows_[static_cast<std::size_t>(row)];
        if (!r.source.why.empty())
            tip += QLatin1Char('\n') + Q(r.source.why);
        if (!r.hasSun)
            tip += QStringLiteral("\nNo shading: Meridel knows no position for an airport of your own.");
    }
    return tip;
}

// Gets the keys that the focused control did not use. The grid passes on Page Up, Page Down and
// Escape this way, so they work from there as well.
void TPlanFrm::keyPressEvent(QKeyEvent* event) {
    // From the date field too: a day back or on.
    switch (event->key()) {
    case Qt::Key_PageUp: StepDays(-1); return;
    case Qt::Key_PageDown: StepDays(1); return;
    case Qt::Key_Escape: reject(); return;
    default: break;
    }
    // Enter in the date field goes to the hours, never to a default button.
    if (WindowParts::IsEnterKey(event->key())) {
        Controls().Grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

PlanGrid::PlanGrid(TPlanFrm* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("Grid"));
    setFocusPolicy(Qt::StrongFocus);
    QFont f = WindowParts::ArialFont(11);
    setFont(f);
    const QFontMetrics m(f);
    // 25 columns and the names fit a screen 1024 pixels wide.
    columnWidth_ = std::max(34, m.horizontalAdvance(QStringLiteral("00:00")) + 6);
    // Room for three lines of text: the time, its designator and the weekday mark.
    rowHeight_ = std::max(48, 3 * m.height() + 8);
}

// Cells lie edge to edge with no gap, so dividing a mouse position by the same two sizes gives the
// cell back.
QRect PlanGrid::CellRect(int row, int column) const {
    return {column * columnWidth_, row * rowHeight_, columnWidth_, rowHeight_};
}

// Paints column by column: the cells first, then the working-hours frame, then the selection, so
// that the selection stays visible on top.
void PlanGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const DayPlanner::Plan& plan = owner_->Plan();
    const auto& rows = owner_->Rows();
    const QFont normal = font();
    QFont small = normal;
    small.setPixelSize(10);
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        const DayPlanner::Column& column = plan.columns[c];
        for (std::size_t r = 0; r < column.cells.size() && r < rows.size(); ++r) {
            const DayPlanner::Cell& cell = column.cells[r];
            const QRect box = CellRect(static_cast<int>(r), static_cast<int>(c));
            const bool utc = r + 1 == rows.size();
            const QColor shade = Shade(cell.sun);
            // One pixel is left free at the right and the bottom, which makes the lines between
            // the cells.
            p.fillRect(box.adjusted(0, 0, -1, -1), shade);
            // White on the dark night shade, black elsewhere. An empty light value never equals
            // Night, so unshaded cells get black.
            const QColor ink = cell.sun == SunTimes::Light::Night ? Qt::white : Qt::black;
            p.setPen(ink);
            // The time, its designator (AM/PM) on a line of its own; the date mark under it.
            const QString text = Q(AirportData::AsciiUpper(Clock::FormatDateTime(
                owner_->TimeFormat(), FlightTimes::ToDayCount(cell.local), MeridelFrmUnit::ClockFormat)));
            // Split at the first space: "2:00 PM" becomes "2:00" over "PM", while "14:00" has no
            // space and stays on one line.
            const qsizetype space = text.indexOf(QLatin1Char(' '));
            const QString first = space < 0 ? text : text.left(space);
            const QString second = space < 0 ? QString() : text.mid(space + 1);
            p.setFont(normal);
            const int lh = QFontMetrics(normal).height();
            p.drawText(QRect(box.left(), box.top() + 3, box.width(), lh), Qt::AlignHCenter, first);
            p.setFont(small);
            const int sh = QFontMetrics(small).height();
            if (!second.isEmpty())
                p.drawText(QRect(box.left(), box.top() + 3 + lh, box.width(), sh), Qt::AlignHCenter, second);
            // The first three letters of the weekday, for a cell on another date than the column's
            // day. The text ends just above the green bar, so both can show.
            if (cell.dateShift != 0) {
                const QString mark = WeekdayName(floor<days>(cell.local)).left(3);
                p.drawText(QRect(box.left(), box.bottom() - sh - 4, box.width(), sh), Qt::AlignHCenter, mark);
            }
            // A clock change inside the hour: a corner triangle.
            if (cell.clockChange) {
                p.setBrush(QColor(200, 40, 40));
                // Without an outline the triangle keeps its size. The next cell sets its pen again
                // before it draws text.
                p.setPen(Qt::NoPen);
                const QPoint tr = box.topRight();
                p.drawPolygon(QPolygon({tr + QPoint(-10, 0), tr + QPoint(-1, 0), tr + QPoint(-1, 9)}));
            }
            // Working hours: a green bar along the cell's foot.
            if (cell.work && !utc)
                p.fillRect(QRect(box.left() + 2, box.bottom() - 4, box.width() - 5, 3), QColor(20, 150, 60));
        }
        // All three in working hours: the column stands out with a frame.
        const QRect whole(static_cast<int>(c) * columnWidth_, 0, columnWidth_,
                          rowHeight_ * static_cast<int>(rows.size()));
        // The inset keeps the 3-pixel line inside its own column: at a width of 34 the right side
        // covers pixels 31 to 33. Otherwise the next column's cells would paint over part of it.
        if (column.allWork) {
            p.setPen(QPen(QColor(20, 150, 60), 3));
            // The red brush of a clock-change triangle may still be set, and drawRect would fill
            // the whole column with it.
            p.setBrush(Qt::NoBrush);
            p.drawRect(whole.adjusted(1, 1, -2, -2));
        }
        // Solid red with the focus, dashed grey without, so the user sees whether the arrow keys
        // will act here. QWidget repaints by itself when the focus comes or goes.
        if (static_cast<int>(c) == owner_->Selected()) {
            p.setPen(QPen(hasFocus() ? QColor(200, 0, 0) : QColor(90, 90, 90), 2,
                          hasFocus() ? Qt::SolidLine : Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(whole.adjusted(0, 0, -1, -1));
        }
    }
}

void PlanGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: owner_->Select(owner_->Selected() - 1); return;
    case Qt::Key_Right: owner_->Select(owner_->Selected() + 1); return;
    case Qt::Key_Home: owner_->ShowToday(); return;
    default: break;
    }
    // Enter is used up here. Passed on, it would reach the window's handler, which only moves the
    // focus to this grid.
    if (WindowParts::IsEnterKey(event->key())) {
        owner_->EnterOnSelected();
        return;
    }
    // QWidget leaves the key unaccepted, and so it goes on to the window's keyPressEvent.
    QWidget::keyPressEvent(event);
}

void PlanGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // At a width of 34, a click at x = 70 gives column 2. The row does not matter, since a whole
    // hour is selected.
    owner_->Select(static_cast<int>(event->position().x()) / columnWidth_);
}

// Tips are made on request for the cell under the mouse: with cells of 34 by 48, the point (70,
// 100) is column 2, row 2.
bool PlanGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = owner_->CellToolTip(help->pos().y() / rowHeight_, help->pos().x() / columnWidth_);
        // Over empty space, a tip left from another cell is taken away.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace PlannerFrmUnit
