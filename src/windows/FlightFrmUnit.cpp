// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/FlightFrmUnit.h"

#include "airports/AirportData.h"
#include "flight/FlightTimes.h"
#include "settings/INIUnit.h"
#include "shared/AirportCodeEdit.h"
#include "shared/CodeEntry.h"
#include "windows/WindowParts.h"

#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cstdlib>

namespace FlightFrmUnit {

TFlightFrm* FlightFrm = nullptr;
int FromIndex = 0, ToIndex = 0;
std::string FromTyped, ToTyped;

void ResetForTests() {
    FromIndex = ToIndex = 0;
    FromTyped.clear();
    ToTyped.clear();
}

namespace {

using namespace FlightTimes;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& placeholder, const QString& accessible,
                    const QRect& place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(place);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(accessible);
    WindowParts::SetBackground(edit, WindowParts::FieldColour());
    return edit;
}

MeridelFrmUnit::AirportCodeEdit* MakeCodeField(QWidget* parent, const char* name, const QString& accessible,
                                               const QRect& place) {
    auto* field = new MeridelFrmUnit::AirportCodeEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    field->setFrame(false);
    field->setToolTip(QStringLiteral("Airport Code(f1/help)"));
    field->setAccessibleName(accessible);
    field->setAccessibleDescription(QStringLiteral("Type a code; F1 or Enter searches"));
    WindowParts::SetBackground(field, WindowParts::FieldColour());
    return field;
}

QString Q(const std::string& text) { return MeridelFrmUnit::ToQString(text); }

// A moment in the settings' formats, as the main window writes its clocks.
QString Shown(LocalTime local) {
    const double count = ToDayCount(local);
    return Q(Clock::FormatDateTime(INIUnit::Settings.DateFormat, count, MeridelFrmUnit::ClockFormat) + " " +
             AirportData::AsciiUpper(
                 Clock::FormatDateTime(INIUnit::Settings.TimeFormat, count, MeridelFrmUnit::ClockFormat)));
}

QString DayChange(int days) {
    if (days == 0)
        return {};
    return QStringLiteral("%1%2 day%3")
        .arg(days > 0 ? "+" : "-")
        .arg(std::abs(days))
        .arg(std::abs(days) == 1 ? "" : "s");
}

} // namespace

TFlightFrm::TFlightFrm(QWidget* parent) : QDialog(parent) {
    WindowParts::SetUpWindow(this, "FlightFrm", QStringLiteral("Meridel Flight Times"), {}, 15);

    // Sized for the window's font: the date fields show their whole placeholder, the notes beside
    // them their longest text, and the result three sentences (an overlap and two rule notes).
    const QFontMetrics metrics(font());
    const QString when = QStringLiteral("YYYY-MM-DD HH:MM");
    const int fieldWidth = std::max(150, metrics.horizontalAdvance(when) + 20);
    const int noteLeft = 120 + fieldWidth + 8;
    const int noteWidth =
        std::max(176, metrics.horizontalAdvance(QStringLiteral("+5 days, daylight saving, comes twice")) + 8);
    const int width = std::max(460, noteLeft + noteWidth + 6), height = 380;
    setFixedSize(width, height);

    auto* background = new WindowParts::Picture(QStringLiteral(":/windows/settings-background.svg"), this);
    background->setObjectName(QStringLiteral("Image1"));
    background->setGeometry(0, 0, width, height);

    MakeLabel(this, "FromLabel", QStringLiteral("From"), {12, 12, 100, 25});
    FromApcB = MakeCodeField(this, "FromApcB", QStringLiteral("From airport code"), {120, 12, 56, 25});
    FromName_F = MakeLabel(this, "FromName_F", QString(), {188, 12, width - 200, 25});
    MakeLabel(this, "ToLabel", QStringLiteral("To"), {12, 44, 100, 25});
    ToApcB = MakeCodeField(this, "ToApcB", QStringLiteral("To airport code"), {120, 44, 56, 25});
    ToName_F = MakeLabel(this, "ToName_F", QString(), {188, 44, width - 200, 25});

    MakeLabel(this, "DepartLabel", QStringLiteral("Departure"), {12, 84, 100, 25});
    DepartE =
        MakeEdit(this, "DepartE", when, QStringLiteral("Departure, local time at From"), {120, 84, fieldWidth, 25});
    DepartNote_F = MakeLabel(this, "DepartNote_F", QString(), {noteLeft, 84, noteWidth, 25});
    MakeLabel(this, "DurationLabel", QStringLiteral("Flight time"), {12, 116, 100, 25});
    DurationE = MakeEdit(this, "DurationE", QStringLiteral("H:MM"), QStringLiteral("Flight time, hours and minutes"),
                         {120, 116, fieldWidth, 25});
    DurationNote_F = MakeLabel(this, "DurationNote_F", QString(), {noteLeft, 116, noteWidth, 25});
    MakeLabel(this, "ArriveLabel", QStringLiteral("Arrival"), {12, 148, 100, 25});
    ArriveE = MakeEdit(this, "ArriveE", when, QStringLiteral("Arrival, local time at To"), {120, 148, fieldWidth, 25});
    ArriveNote_F = MakeLabel(this, "ArriveNote_F", QString(), {noteLeft, 148, noteWidth, 25});

    Result_F = MakeLabel(this, "Result_F", QString(), {12, 184, width - 24, height - 184 - 54});
    Result_F->setWordWrap(true);
    Result_F->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Result_F->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK,
                                            QRect((width - 79) / 2, height - 42, 79, 33));
    connect(ExitBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // The order of the sentence "from, to, departure, flight time, arrival".
    setTabOrder(FromApcB, ToApcB);
    setTabOrder(ToApcB, DepartE);
    setTabOrder(DepartE, DurationE);
    setTabOrder(DurationE, ArriveE);
    setTabOrder(ArriveE, ExitBtn);

    connect(FromApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this, [this](Qt::KeyboardModifiers shift, int vk) {
        MeridelFrmUnit::ApcKeyUp(this, FromApcB, FromName_F, FromIndex, FromTyped, shift, vk);
        Recalculate();
    });
    connect(ToApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this, [this](Qt::KeyboardModifiers shift, int vk) {
        MeridelFrmUnit::ApcKeyUp(this, ToApcB, ToName_F, ToIndex, ToTyped, shift, vk);
        Recalculate();
    });
    for (Value v : {Departure, Duration, Arrival})
        connect(Edit(v), &QLineEdit::textEdited, this, [this, v] { Typed(v); });
    for (QWidget* control : std::initializer_list<QWidget*>{FromApcB, ToApcB, DepartE, DurationE, ArriveE, ExitBtn})
        WindowParts::IgnoreStrayReleases(control);
}

QLineEdit* TFlightFrm::Edit(Value value) const {
    return value == Departure ? DepartE : value == Duration ? DurationE : ArriveE;
}

QLabel* TFlightFrm::Note(Value value) const {
    return value == Departure ? DepartNote_F : value == Duration ? DurationNote_F : ArriveNote_F;
}

void TFlightFrm::Typed(Value value) {
    if (writing_)
        return;
    // The value just typed moves to the front; the one typed least recently is computed.
    Value* at = std::find(order_, order_ + 3, value);
    std::rotate(order_, at, at + 1);
    Recalculate();
}

void TFlightFrm::SetComputed(Value value, const QString& text, const QString& note, bool dst) {
    writing_ = true;
    Edit(value)->setText(text);
    writing_ = false;
    Note(value)->setText(note);
    QFont font = Edit(value)->font();
    font.setBold(dst);
    Edit(value)->setFont(font);
}

void TFlightFrm::Recalculate() {
    const Value computed = Computed();
    for (Value v : {Departure, Duration, Arrival}) {
        QFont font = Edit(v)->font();
        font.setBold(false);
        Edit(v)->setFont(font);
        Edit(v)->setAccessibleDescription(v == computed ? QStringLiteral("Worked out from the other two values")
                                                        : QStringLiteral("Typed"));
    }
    auto problem = [this, computed](const QString& text) {
        SetComputed(computed, QString(), QString(), false);
        Result_F->setText(text);
    };

    FlightQuery query;
    bool complete = true;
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
    if (!AirportData::AirportsReady() || FromIndex < 1 || ToIndex < 1)
        return problem(QStringLiteral("Choose the two airports."));

    const std::string from = AirportData::AirportCode(FromIndex), to = AirportData::AirportCode(ToIndex);
    // The PC's database wherever it has the airport's zone, whatever the clocks' setting.
    const FlightResult r =
        SolveFlight(AirportClock(FromIndex, ClockSource::Zones), AirportClock(ToIndex, ClockSource::Zones), query);
    switch (r.error) {
    case FlightError::None: break;
    case FlightError::DepartureInGap:
        Note(Departure)->setText(QStringLiteral("does not exist"));
        return problem(Q(GapText(from, *query.departure, r.gapBegin, r.gapEnd)));
    case FlightError::ArrivalInGap:
        Note(Arrival)->setText(QStringLiteral("does not exist"));
        return problem(Q(GapText(to, *query.arrival, r.gapBegin, r.gapEnd)));
    case FlightError::NegativeFlight: return problem(QStringLiteral("The arrival comes before the departure."));
    case FlightError::DurationOutOfRange: return problem(QStringLiteral("The flight would take more than 99:59."));
    case FlightError::OutOfYears:
        return problem(QStringLiteral("The flight times would fall outside the years 1 to 9999."));
    case FlightError::NotTwoValues:
        return problem(QStringLiteral("Type any two of departure, flight time and arrival; the third follows."));
    }

    const QString dstNote = QStringLiteral("daylight saving");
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
    if (computed == Departure)
        SetComputed(Departure, Q(LocalText(r.departure.local)), endNote(r.departure, {}), r.departure.dst);
    else if (computed == Arrival)
        SetComputed(Arrival, Q(LocalText(r.arrival.local)), endNote(r.arrival, dayChange), r.arrival.dst);
    else
        SetComputed(Duration, Q(DurationText(r.duration)), QString(), false);
    // The typed moments are marked the same way.
    for (Value v : {order_[0], order_[1]}) {
        if (v == Duration)
            continue;
        const FlightEnd& end = v == Departure ? r.departure : r.arrival;
        QFont font = Edit(v)->font();
        font.setBold(end.dst);
        Edit(v)->setFont(font);
        Note(v)->setText(endNote(end, v == Arrival ? dayChange : QString()));
    }

    QString text =
        QStringLiteral("Leaves %1 %2, lands %3 %4%5 after %6.")
            .arg(Q(from), Shown(r.departure.local), Q(to), Shown(r.arrival.local),
                 dayChange.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(dayChange), Q(DurationText(r.duration)));
    if (r.departure.ambiguous)
        text += QStringLiteral(" ") + Q(OverlapText(from, r.departure.local, r.departure));
    if (r.arrival.ambiguous)
        text += QStringLiteral(" ") + Q(OverlapText(to, r.arrival.local, r.arrival));
    // Where an end follows its rule instead of the PC's database, the window says why.
    const Followed fromFollowed = FollowedAt(FromIndex, r.departure.utc, ClockSource::Zones),
                   toFollowed = FollowedAt(ToIndex, r.arrival.utc, ClockSource::Zones);
    if (const std::string notes = RuleNotes(FromIndex, fromFollowed, ToIndex, toFollowed); !notes.empty())
        text += QStringLiteral(" ") + Q(notes);
    Result_F->setText(text);
}

void TFlightFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    WindowParts::MoveOntoAScreen(this, QPoint(INIUnit::Settings.CalcLeft, INIUnit::Settings.CalcTop));
    // A first showing starts from the two city rows of the main window.
    if (FromIndex < 1 || FromIndex > AirportData::AirportCount())
        FromIndex = MeridelFrmUnit::City1Index;
    if (ToIndex < 1 || ToIndex > AirportData::AirportCount())
        ToIndex = MeridelFrmUnit::City2Index;
    FromApcB->setText(Q(AirportData::AirportCode(FromIndex)));
    FromName_F->setText(Q(AirportData::ShortCityName(FromIndex)));
    ToApcB->setText(Q(AirportData::AirportCode(ToIndex)));
    ToName_F->setText(Q(AirportData::ShortCityName(ToIndex)));
    FromApcB->setFocus(Qt::OtherFocusReason);
    Recalculate();
}

void TFlightFrm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    WindowParts::StorePosition(this, INIUnit::Settings.CalcLeft, INIUnit::Settings.CalcTop);
}

} // namespace FlightFrmUnit
