// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/FlightFrmUnit.h"

#include "airports/AirportData.h"
#include "flight/FlightTimes.h"
#include "settings/INIUnit.h"
#include "shared/AirportCodeEdit.h"
#include "shared/CodeEntry.h"
#include "sun/AirportPositions.h"
#include "sun/FlightNight.h"
#include "windows/WindowParts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace FlightFrmUnit {

// Works out the third of departure, flight time and arrival from the two typed last, and shows it
// with UTC times, night time and a sentence of explanation. Key releases in the code fields go
// through ApcKeyUp, edits of the three values through Typed, and both end in Recalculate, as do a
// new night rule and each showing that the program starts. Recalculate reads the fields in the
// order kept by order_, has SolveFlight do the sum and writes the answer through SetComputed. The
// airport rows and typed prefixes live outside the window object, and showEvent must give the rows
// valid values before it recalculates.
TFlightFrm* FlightFrm = nullptr;
// Rows count from 1, so 0 means not chosen yet; showEvent then takes the main window's city rows.
int FromIndex = 0, ToIndex = 0;
std::string FromTyped, ToTyped;

// Leaves the window and its fields alone. The next showing that the program starts fills the
// airports in again.
void ResetForTests() {
    FromIndex = ToIndex = 0;
    FromTyped.clear();
    ToTyped.clear();
}

namespace {

using namespace FlightTimes;

using WindowParts::MakeLabel;
// The labels beside the fields stand in the middle of their line.
constexpr Qt::Alignment kOnTheLine = Qt::AlignLeft | Qt::AlignVCenter;

// Takes the controls as an argument so that BuildControls can use it on the set it is still
// filling, before Controls() can hand that set out.
QLineEdit* EditOf(const FlightControls& c, TFlightFrm::Value value) {
    return value == TFlightFrm::Departure ? c.DepartE : value == TFlightFrm::Duration ? c.DurationE : c.ArriveE;
}

// The window's two code fields, in the field colour to their edge, named for a screen reader.
MeridelFrmUnit::AirportCodeEdit* MakeAirportField(QWidget* parent, const char* name, const QString& accessible,
                                                  const QRect& place) {
    auto* field = WindowParts::MakeCodeField(parent, name, place);
    field->setAccessibleName(accessible);
    field->setAccessibleDescription(QStringLiteral("Type a code; F1 or Enter searches"));
    WindowParts::SetBackground(field, WindowParts::FieldColour());
    return field;
}

QString Q(const std::string& text) { return MeridelFrmUnit::ToQString(text); }

// A moment in the settings' formats, as the main window writes its clocks.
QString Shown(LocalTime local) {
    const double count = ToDayCount(local);
    // Only the time is put in capitals, for its day-half names; the date keeps the case its format
    // gives.
    return Q(Clock::FormatDateTime(INIUnit::Settings.DateFormat, count, MeridelFrmUnit::ClockFormat) + " " +
             AirportData::AsciiUpper(
                 Clock::FormatDateTime(INIUnit::Settings.TimeFormat, count, MeridelFrmUnit::ClockFormat)));
}

QString DayChange(int days) { return Q(DayChangeText(days)); }

} // namespace

TFlightFrm::TFlightFrm(QWidget* parent) : BuiltOnFirstUse(parent) {
    WindowParts::SetUpWindow(this, "FlightFrm", QStringLiteral("Meridel Flight Times"), {}, 15);
}

// The lambdas connected here capture this and ask Controls() when they run. They must not capture
// c by reference: it is a local, gone once it has been returned.
FlightControls TFlightFrm::BuildControls() {
    FlightControls c;
    // Sized for the window's font: the date fields show their whole placeholder, the UTC times
    // beside them theirs, the notes their longest text, and the result three sentences (an
    // overlap and two rule notes).
    const QFontMetrics metrics(font());
    const QString when = QStringLiteral("YYYY-MM-DD HH:MM");
    const int fieldWidth = std::max(150, metrics.horizontalAdvance(when) + 20);
    // The columns follow from each other: at the smallest field width of 150 the UTC times start
    // at 120 + 150 + 8 = 278, and the notes start 6 pixels after the UTC column ends.
    const int zuluLeft = 120 + fieldWidth + 8;
    const int zuluWidth = metrics.horizontalAdvance(QStringLiteral("0000Z")) + 8;
    const int noteLeft = zuluLeft + zuluWidth + 6;
    const int noteWidth =
        std::max(176, metrics.horizontalAdvance(QStringLiteral("+5 days, daylight saving, comes twice")) + 8);
    // Widens the window when the notes need it: with a UTC column 40 wide, the notes start at 324
    // and the width is at least 324 + 176 + 6 = 506.
    const int width = std::max(460, noteLeft + noteWidth + 6), height = 420;
    setFixedSize(width, height);

    WindowParts::MakeBackground(this, QStringLiteral(":/windows/settings-background.svg"), {0, 0, width, height});

    MakeLabel(this, "FromLabel", QStringLiteral("From"), {12, 12, 100, 25}, kOnTheLine);
    c.FromApcB = MakeAirportField(this, "FromApcB", QStringLiteral("From airport code"), {120, 12, 56, 25});
    c.FromName_F = MakeLabel(this, "FromName_F", QString(), {188, 12, width - 200, 25}, kOnTheLine);
    MakeLabel(this, "ToLabel", QStringLiteral("To"), {12, 44, 100, 25}, kOnTheLine);
    c.ToApcB = MakeAirportField(this, "ToApcB", QStringLiteral("To airport code"), {120, 44, 56, 25});
    c.ToName_F = MakeLabel(this, "ToName_F", QString(), {188, 44, width - 200, 25}, kOnTheLine);

    MakeLabel(this, "DepartLabel", QStringLiteral("Departure"), {12, 84, 100, 25}, kOnTheLine);
    c.DepartE = WindowParts::MakeEditField(this, "DepartE", when, QStringLiteral("Departure, local time at From"),
                                           {120, 84, fieldWidth, 25});
    c.DepartZulu_F = MakeLabel(this, "DepartZulu_F", QString(), {zuluLeft, 84, zuluWidth, 25}, kOnTheLine);
    c.DepartNote_F = MakeLabel(this, "DepartNote_F", QString(), {noteLeft, 84, noteWidth, 25}, kOnTheLine);
    MakeLabel(this, "DurationLabel", QStringLiteral("Flight time"), {12, 116, 100, 25}, kOnTheLine);
    c.DurationE =
        WindowParts::MakeEditField(this, "DurationE", QStringLiteral("H:MM"),
                                   QStringLiteral("Flight time, hours and minutes"), {120, 116, fieldWidth, 25});
    c.DurationNote_F = MakeLabel(this, "DurationNote_F", QString(), {noteLeft, 116, noteWidth, 25}, kOnTheLine);
    MakeLabel(this, "ArriveLabel", QStringLiteral("Arrival"), {12, 148, 100, 25}, kOnTheLine);
    c.ArriveE = WindowParts::MakeEditField(this, "ArriveE", when, QStringLiteral("Arrival, local time at To"),
                                           {120, 148, fieldWidth, 25});
    c.ArriveZulu_F = MakeLabel(this, "ArriveZulu_F", QString(), {zuluLeft, 148, zuluWidth, 25}, kOnTheLine);
    c.ArriveNote_F = MakeLabel(this, "ArriveNote_F", QString(), {noteLeft, 148, noteWidth, 25}, kOnTheLine);
    for (QLabel* zulu : {c.DepartZulu_F, c.ArriveZulu_F}) {
        zulu->setToolTip(QStringLiteral("The same moment in UTC, as pilots log it"));
        zulu->setAccessibleName(zulu == c.DepartZulu_F ? QStringLiteral("Departure in UTC")
                                                       : QStringLiteral("Arrival in UTC"));
    }

    MakeLabel(this, "NightLabel", QStringLiteral("Night"), {12, 184, 100, 25}, kOnTheLine);
    c.NightRuleC = new QComboBox(this);
    c.NightRuleC->setObjectName(QStringLiteral("NightRuleC"));
    // Recalculate reads the rule by its position in this list, so a change of order here needs the
    // same change there.
    c.NightRuleC->addItems({QStringLiteral("FAA"), QStringLiteral("EASA"), QStringLiteral("UK")});
    c.NightRuleC->setGeometry(120, 184, 90, 25);
    c.NightRuleC->setAccessibleName(QStringLiteral("Rule for night time"));
    c.Night_F = MakeLabel(this, "Night_F", QString(), {220, 180, width - 232, 36}, kOnTheLine);
    c.Night_F->setWordWrap(true);
    // Connected after addItems, because the first item added to an empty box already changes the
    // current index, and Recalculate would then ask for controls that are still being built.
    connect(c.NightRuleC, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });

    // The height comes to 420 - 224 - 54 = 142, so the text ends at 366, 12 pixels above the
    // button at 378.
    c.Result_F = MakeLabel(this, "Result_F", QString(), {12, 224, width - 24, height - 224 - 54});
    c.Result_F->setWordWrap(true);
    c.Result_F->setTextInteractionFlags(Qt::TextSelectableByMouse);

    c.ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK,
                                              QRect((width - 79) / 2, height - 42, 79, 33));
    // done() hides the dialog, and that brings on hideEvent, which stores the position.
    connect(c.ExitBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // The order of the sentence "from, to, departure, flight time, arrival".
    setTabOrder(c.FromApcB, c.ToApcB);
    setTabOrder(c.ToApcB, c.DepartE);
    setTabOrder(c.DepartE, c.DurationE);
    setTabOrder(c.DurationE, c.ArriveE);
    setTabOrder(c.ArriveE, c.NightRuleC);
    setTabOrder(c.NightRuleC, c.ExitBtn);

    // ApcKeyUp changes FromIndex in place, also after a search, so the recalculation has to follow
    // it. It runs after ignored keys too, where it merely repeats the last result.
    connect(c.FromApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this, [this](Qt::KeyboardModifiers shift, int vk) {
        MeridelFrmUnit::ApcKeyUp(this, Controls().FromApcB, Controls().FromName_F, FromIndex, FromTyped, shift, vk);
        Recalculate();
    });
    connect(c.ToApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this, [this](Qt::KeyboardModifiers shift, int vk) {
        MeridelFrmUnit::ApcKeyUp(this, Controls().ToApcB, Controls().ToName_F, ToIndex, ToTyped, shift, vk);
        Recalculate();
    });
    // textEdited comes only from the user's editing, not from setText, so writing the computed
    // value does not count as typing it.
    for (Value v : {Departure, Duration, Arrival})
        connect(EditOf(c, v), &QLineEdit::textEdited, this, [this, v] { Typed(v); });
    // The list's type is spelled out because the controls are pointers to different classes, from
    // which no common element type can be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{c.FromApcB, c.ToApcB, c.DepartE, c.DurationE, c.ArriveE,
                                                            c.NightRuleC, c.ExitBtn})
        WindowParts::IgnoreStrayReleases(control);
    return c;
}

QLineEdit* TFlightFrm::Edit(Value value) { return EditOf(Controls(), value); }

QLabel* TFlightFrm::Note(Value value) {
    const FlightControls& c = Controls();
    return value == Departure ? c.DepartNote_F : value == Duration ? c.DurationNote_F : c.ArriveNote_F;
}

void TFlightFrm::Typed(Value value) {
    if (writing_)
        return;
    // The value just typed moves to the front; the one typed least recently is computed.
    Value* at = std::find(order_, order_ + 3, value);
    // order_ holds each of the three values once, so the search always finds its value. From
    // Departure, Duration, Arrival, typing in Arrival gives Arrival, Departure, Duration, and the
    // flight time becomes the computed one. Typing again in the value at the front changes nothing
    // in the order.
    std::rotate(order_, at, at + 1);
    Recalculate();
}

// Fills the computed field and its note together; a bold field marks a moment in daylight saving
// time. An empty text, as passed when there is a problem, clears an answer that no longer holds.
void TFlightFrm::SetComputed(Value value, const QString& text, const QString& note, bool dst) {
    // Raised only around setText, so that Typed would ignore an edit signal that came from this
    // write and the order of the values stays the user's.
    writing_ = true;
    Edit(value)->setText(text);
    writing_ = false;
    Note(value)->setText(note);
    QFont font = Edit(value)->font();
    font.setBold(dst);
    Edit(value)->setFont(font);
}

// Starts by wiping the marks of the previous run, then parses, solves and writes. Each early
// return goes through problem, so a failed run leaves an explanation in the result and an empty
// computed field, not an old answer.
void TFlightFrm::Recalculate() {
    const Value computed = Computed();
    // Bold is cleared on all three fields first, since the value that was computed last time may
    // be a typed one now, and an early return sets no bold again.
    for (Value v : {Departure, Duration, Arrival}) {
        QFont font = Edit(v)->font();
        font.setBold(false);
        Edit(v)->setFont(font);
        Edit(v)->setAccessibleDescription(v == computed ? QStringLiteral("Worked out from the other two values")
                                                        : QStringLiteral("Typed"));
    }
    Controls().DepartZulu_F->clear();
    Controls().ArriveZulu_F->clear();
    Controls().Night_F->clear();
    Controls().Night_F->setToolTip(QString());
    auto problem = [this, computed](const QString& text) {
        SetComputed(computed, QString(), QString(), false);
        Controls().Result_F->setText(text);
    };

    FlightQuery query;
    bool complete = true;
    // The newest value comes first, so when both are unreadable its message is the one shown. An
    // empty field does not end the loop: a mistake in the other field is reported before the
    // request for two values.
    for (Value v : {order_[0], order_[1]}) {
        const std::string text = Edit(v)->text().trimmed().toStdString();
        Note(v)->clear();
        if (text.empty()) {
            complete = false;
            continue;
        }
        if (v == Duration) {
            query.duration = ParseDuration(text);
            if (!query.duration) {
                Note(v)->setText(QStringLiteral("not H:MM"));
                return problem(QStringLiteral("Flight time: hours and minutes as H:MM, from 0:00 to 99:59."));
            }
        } else {
            // Only the members for the typed values are filled. The one to be computed stays
            // empty, which is how the query tells SolveFlight what to work out.
            auto& slot = v == Departure ? query.departure : query.arrival;
            slot = ParseLocal(text);
            if (!slot) {
                Note(v)->setText(QStringLiteral("not a date"));
                return problem(
                    (v == Departure ? QStringLiteral("Departure") : QStringLiteral("Arrival")) +
                    QStringLiteral(": a real date and time as YYYY-MM-DD HH:MM, for example 2026-12-20 18:30."));
            }
        }
    }
    if (!complete)
        return problem(QStringLiteral("Type any two of departure, flight time and arrival; the third follows."));
    // Checked before the rows are used to fetch codes and clocks; an index below 1 stands for no
    // airport.
    if (!AirportData::AirportsReady() || FromIndex < 1 || ToIndex < 1)
        return problem(QStringLiteral("Choose the two airports."));

    const std::string from = AirportData::AirportCode(FromIndex), to = AirportData::AirportCode(ToIndex);
    // The PC's database wherever it has the airport's zone, whatever the clocks' setting.
    const FlightResult r =
        SolveFlight(AirportClock(FromIndex, ClockSource::Zones), AirportClock(ToIndex, ClockSource::Zones), query);
    // Each case but None returns, so the code below can rely on a complete result.
    switch (r.error) {
    case FlightError::None: break;
    case FlightError::DepartureInGap:
        Note(Departure)->setText(QStringLiteral("does not exist"));
        // Reading the departure here relies on this error being reported only when a departure was
        // typed; the arrival case below does the same with its own value.
        return problem(Q(GapText(from, *query.departure, r.gapBegin, r.gapEnd)));
    case FlightError::ArrivalInGap:
        Note(Arrival)->setText(QStringLiteral("does not exist"));
        return problem(Q(GapText(to, *query.arrival, r.gapBegin, r.gapEnd)));
    case FlightError::NegativeFlight: return problem(QStringLiteral("The arrival comes before the departure."));
    case FlightError::DurationOutOfRange: return problem(QStringLiteral("The flight would take more than 99:59."));
    case FlightError::OutOfYears:
        return problem(QStringLiteral("The flight times would fall outside the years 1 to 9999."));
    // The check for two filled fields above comes first, so this repeats its message as a second
    // line of defence.
    case FlightError::NotTwoValues:
        return problem(QStringLiteral("Type any two of departure, flight time and arrival; the third follows."));
    }

    const QString dstNote = QStringLiteral("daylight saving");
    // Joins what applies in a fixed order, for example "+5 days, daylight saving, comes twice".
    // BuildControls measures that very text for the note column, so a longer part here needs a
    // wider column there.
    auto endNote = [&](const FlightEnd& end, const QString& extra) {
        QStringList parts;
        if (!extra.isEmpty())
            parts << extra;
        if (end.dst)
            parts << dstNote;
        if (end.ambiguous)
            parts << QStringLiteral("comes twice");
        return parts.join(QStringLiteral(", "));
    };
    const QString dayChange = DayChange(r.dayChange);
    // Set only now, after the last early return, so the UTC times never stand beside a problem
    // message.
    Controls().DepartZulu_F->setText(Q(ZuluText(r.departure.utc)));
    Controls().ArriveZulu_F->setText(Q(ZuluText(r.arrival.utc)));
    if (computed == Departure)
        SetComputed(Departure, Q(LocalText(r.departure.local)), endNote(r.departure, {}), r.departure.dst);
    else if (computed == Arrival)
        SetComputed(Arrival, Q(LocalText(r.arrival.local)), endNote(r.arrival, dayChange), r.arrival.dst);
    else
        SetComputed(Duration, Q(DurationText(r.duration)), QString(), false);
    // The typed moments are marked the same way.
    for (Value v : {order_[0], order_[1]}) {
        // A flight time belongs to no clock, so it gets neither bold nor a note; the parsing loop
        // has already cleared its note.
        if (v == Duration)
            continue;
        const FlightEnd& end = v == Departure ? r.departure : r.arrival;
        QFont font = Edit(v)->font();
        font.setBold(end.dst);
        Edit(v)->setFont(font);
        // The day change is told at the arrival only, whether that was typed or computed.
        Note(v)->setText(endNote(end, v == Arrival ? dayChange : QString()));
    }

    // The night along the great circle; an airport of the user's own has no position.
    const auto fromAt = AirportPositions::PositionAt(FromIndex), toAt = AirportPositions::PositionAt(ToIndex);
    // The night needs both ends of the route. When both positions are missing, the text in the
    // other branch names the departure airport.
    if (fromAt && toAt) {
        // Follows the order of the list's items: 1 is EASA, 2 is UK, and any other index, also -1
        // for no choice, falls back to FAA.
        const int chosen = Controls().NightRuleC->currentIndex();
        const FlightNight::Rule rule = chosen == 1   ? FlightNight::Rule::Easa
                                       : chosen == 2 ? FlightNight::Rule::Uk
                                                     : FlightNight::Rule::Faa;
        const FlightNight::Night night = FlightNight::NightOfFlight(
            rule, *fromAt, *toAt, std::chrono::time_point_cast<std::chrono::seconds>(r.departure.utc),
            std::chrono::time_point_cast<std::chrono::seconds>(r.arrival.utc));
        Controls().Night_F->setText(Q(FlightNight::NightText(night)));
        Controls().Night_F->setToolTip(Q(FlightNight::DetailText(night)));
    } else {
        Controls().Night_F->setText(Q(FlightNight::NoPositionText(fromAt ? to : from)));
    }

    // One arg() call with all six texts replaces the markers in a single pass, so a percent sign
    // and digit within a date or code is not taken for a marker, as it could be in a chain of
    // calls. %5 directly follows %4 because it brings its own leading space, or is empty when
    // there is no day change.
    QString text =
        QStringLiteral("Leaves %1 %2, lands %3 %4%5 after %6.")
            .arg(Q(from), Shown(r.departure.local), Q(to), Shown(r.arrival.local),
                 dayChange.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(dayChange), Q(DurationText(r.duration)));
    // The clock time shown occurs twice on such a day, so a sentence is added about which one is
    // meant, for the departure first and then for the arrival.
    if (r.departure.ambiguous)
        text += QStringLiteral(" ") + Q(OverlapText(from, r.departure.local, r.departure));
    if (r.arrival.ambiguous)
        text += QStringLiteral(" ") + Q(OverlapText(to, r.arrival.local, r.arrival));
    // Where an end follows its rule instead of the PC's database, the window says why.
    const Followed fromFollowed = FollowedAt(FromIndex, r.departure.utc, ClockSource::Zones),
                   toFollowed = FollowedAt(ToIndex, r.arrival.utc, ClockSource::Zones);
    if (const std::string notes = RuleNotes(FromIndex, fromFollowed, ToIndex, toFollowed); !notes.empty())
        text += QStringLiteral(" ") + Q(notes);
    Controls().Result_F->setText(text);
}

void TFlightFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window returns.
    // They must not move the window, take the focus or recalculate.
    if (event->spontaneous())
        return;
    WindowParts::MoveOntoAScreen(this, QPoint(INIUnit::Settings.CalcLeft, INIUnit::Settings.CalcTop));
    const FlightControls& c = Controls();
    // A first showing starts from the two city rows of the main window.
    if (FromIndex < 1 || FromIndex > AirportData::AirportCount())
        FromIndex = MeridelFrmUnit::City1Index;
    // The upper bound also replaces a kept row that lies beyond the end of the present table.
    if (ToIndex < 1 || ToIndex > AirportData::AirportCount())
        ToIndex = MeridelFrmUnit::City2Index;
    c.FromApcB->setText(Q(AirportData::AirportCode(FromIndex)));
    c.FromName_F->setText(Q(AirportData::ShortCityName(FromIndex)));
    c.ToApcB->setText(Q(AirportData::AirportCode(ToIndex)));
    c.ToName_F->setText(Q(AirportData::ShortCityName(ToIndex)));
    c.FromApcB->setFocus(Qt::OtherFocusReason);
    // Comes last because it reads the rows settled above. It also writes the result anew in the
    // date and time formats that are set now.
    Recalculate();
}

void TFlightFrm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Minimising hides the window from outside the program; the position is stored only when the
    // program itself hides it, the counterpart of the test in showEvent.
    if (event->spontaneous())
        return;
    WindowParts::StorePosition(this, INIUnit::Settings.CalcLeft, INIUnit::Settings.CalcTop);
}

} // namespace FlightFrmUnit
