// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "app/MeridelFrmUnit.h"

#include "airports/AirportData.h"
#include "app/Autostart.h"
#include "app/MeridelPictures.h"
#include "app/MeridelTray.h"
#include "dls/DLSRules.h"
#include "settings/INIUnit.h"
#include "shared/AirportCodeEdit.h"
#include "shared/CodeEntry.h"
#include "windows/FlightFrmUnit.h"
#include "windows/HelpFrmUnit.h"
#include "windows/PlannerFrmUnit.h"
#include "windows/SearchFrmUnit.h"
#include "windows/SettingsFrmUnit.h"
#include "windows/TeamFrmUnit.h"
#include "windows/WindowParts.h"
#include "zones/AirportZones.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cmath>
#include <optional>

namespace MeridelFrmUnit {

TMeridelFrm* MeridelFrm = nullptr;
std::string City1Typed, City2Typed;
double ShiftBase = 0;
int GrabX = 0, GrabY = 0;

namespace {

// How long a window system has to hide a minimised window before the clocks take it as shown.
constexpr int kMinimiseCheckMs = 500;
const char* const kHintProperty = "meridelHint";

// The main window's labels: on the picture, in Georgia 17, black.
template <class Label = QLabel>
Label* MakeWindowLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = WindowParts::MakeLabel<Label>(parent, name, text, place);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = WindowParts::GeorgiaFont(17);
    font.setStyleStrategy(QFont::PreferDefault);
    label->setFont(font);
    WindowParts::SetBlackText(label);
    return label;
}

// The two city code fields: "SEA" until the settings are read, Georgia 17, black on the fields' colour.
AirportCodeEdit* MakeCityCodeField(QWidget* parent, const char* name, int x, int y) {
    auto* field = WindowParts::MakeCodeField(parent, name, {x, y, 60, 25});
    field->setText(QStringLiteral("SEA"));
    field->setFont(WindowParts::GeorgiaFont(17));
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, WindowParts::FieldColour());
    pal.setColor(QPalette::Text, Qt::black);
    field->setPalette(pal);
    return field;
}

// A hint shown only while in effect; the text itself stays on the label as a property.
void SetHint(QLabel* label, const QString& hint, bool shown) {
    label->setProperty(kHintProperty, hint);
    label->setToolTip(shown ? hint : QString());
    if (!shown && QToolTip::isVisible() && label->underMouse())
        QToolTip::hideText();
}

void MarkTime(QLabel* label, const Clock::ClockRow& row) {
    QFont f = label->font();
    if (f.bold() != row.bold) {
        f.setBold(row.bold);
        label->setFont(f);
    }
    // In exact mode a row that had to follow its rule says why, bold or not.
    if (row.bold || row.hintAlways)
        SetHint(label, ToQString(row.hint), true);
    else
        SetHint(label, label->property(kHintProperty).toString(), false);
}

} // namespace

void RefreshClocks(double moment) {
    const auto& s = INIUnit::Settings;
    // Exact mode is read on every tick, like the formats. The live clock's own UTC tells which of
    // the two readings of a repeated hour it is; a shifted moment has none.
    const Clock::ClockMode mode = INIUnit::ExactZonesOn() ? Clock::ClockMode::Exact : Clock::ClockMode::Rules;
    const std::optional<double> nearUtc =
        mode == Clock::ClockMode::Exact && !ShiftMode ? std::optional<double>(Platform::UtcNow()) : std::nullopt;
    using AirportZones::ClockAirportAt;
    const auto rows =
        Clock::ComputeClocks(moment, LocalOffset, ClockAirportAt(LocalIndex), ClockAirportAt(City1Index),
                             ClockAirportAt(City2Index), s.DateFormat, s.TimeFormat, ClockFormat, mode, nearUtc);
    if (!MeridelFrm)
        return;
    TMeridelFrm& f = *MeridelFrm;
    f.LocalDate_F->setText(ToQString(rows[0].date));
    f.LocalTime_F->setText(ToQString(rows[0].time));
    f.City1Date_F->setText(ToQString(rows[1].date));
    f.City1Time_F->setText(ToQString(rows[1].time));
    f.City2Date_F->setText(ToQString(rows[2].date));
    f.City2Time_F->setText(ToQString(rows[2].time));
    MarkTime(f.LocalTime_F, rows[0]);
    MarkTime(f.City1Time_F, rows[1]);
    MarkTime(f.City2Time_F, rows[2]);
}

void CreateWindows() {
    new TMeridelFrm; // sets MeridelFrm before FormCreate runs
    SettingsFrmUnit::SettingsFrm = new SettingsFrmUnit::TSettingsFrm(nullptr);
    HelpFrmUnit::HelpFrm = new HelpFrmUnit::THelpFrm(nullptr);
    SearchFrmUnit::SearchFrm = new SearchFrmUnit::TSearchFrm(nullptr);
    // Our own windows come after the designed ones; like them they build their controls when first shown.
    FlightFrmUnit::FlightFrm = new FlightFrmUnit::TFlightFrm(nullptr);
    PlannerFrmUnit::PlanFrm = new PlannerFrmUnit::TPlanFrm(nullptr);
    PlannerFrmUnit::PlanFrm->ShowInShifter = [](FlightTimes::UtcTime utc) {
        return MeridelFrm && MeridelFrm->ShowInShifter(utc);
    };
    MeridelFrm->show();
}

void DestroyWindows() {
    delete TeamFrmUnit::TeamFrm;
    TeamFrmUnit::TeamFrm = nullptr;
    delete PlannerFrmUnit::PlanFrm;
    PlannerFrmUnit::PlanFrm = nullptr;
    delete FlightFrmUnit::FlightFrm;
    FlightFrmUnit::FlightFrm = nullptr;
    delete SearchFrmUnit::SearchFrm;
    SearchFrmUnit::SearchFrm = nullptr;
    delete HelpFrmUnit::HelpFrm;
    HelpFrmUnit::HelpFrm = nullptr;
    delete SettingsFrmUnit::SettingsFrm;
    SettingsFrmUnit::SettingsFrm = nullptr;
    delete MeridelFrm; // FormDestroy writes the settings file
    MeridelFrm = nullptr;
}

void ResetForTests() {
    LocalCode.clear();
    LocalIndex = 0;
    LocalOffset = 0;
    City1Index = City2Index = 0;
    City1Typed.clear();
    City2Typed.clear();
    ShiftMode = false;
    ShiftBase = 0;
    GrabX = GrabY = 0;
}

// ---------------------------------------------------------------------------------------------

TMeridelFrm::TMeridelFrm() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    MeridelFrm = this;
    // The code fields below this window reach the search window and the local code's label
    // through these.
    SearchForCode = [](QWidget* owner) {
        if (SearchFrmUnit::SearchFrm)
            ShowModalThenReturn(SearchFrmUnit::SearchFrm, owner);
        return SearchFrmUnit::SelectedCode;
    };
    LocalAirportShown = [] {
        if (MeridelFrm)
            MeridelFrm->LocalCity_F->setText(ToQString(LocalCode));
    };
    InitMeridelResources();
    BuildControls();
    qApp->installEventFilter(this); // keyboard preview
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppPropsActivate();
        else
            AppPropsDeactivate();
    });
    FormCreate();
    if (INIUnit::TrayIconOn() && !Platform::EndRequested())
        Tray = new MeridelTray(*this);
}

TMeridelFrm::~TMeridelFrm() {
    qApp->removeEventFilter(this);
    delete Tray; // its menu calls back into this window
    Tray = nullptr;
    Timer1->stop();
    FormDestroy();
    // Closing the window moves the focus: no handler of this half-destroyed object may run.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
        child->removeEventFilter(this);
        disconnect(child, nullptr, this, nullptr);
    }
    if (MeridelFrm == this)
        MeridelFrm = nullptr;
}

void TMeridelFrm::BuildControls() {
    setObjectName(QStringLiteral("MeridelFrm"));
    setWindowTitle(QStringLiteral("Meridel"));
    // The program's icon when it has one (the same engine), else one of its own.
    const QIcon programIcon = QApplication::windowIcon();
    setWindowIcon(programIcon.isNull() ? ProgramIcon() : programIcon);
    setFixedSize(400, 300);
    setFont(WindowParts::GeorgiaFont(18));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    BackgroundGrey = new BackgroundImage(true, this);
    BackgroundGrey->setObjectName(QStringLiteral("BackgroundGrey"));
    BackgroundGrey->setGeometry(0, 0, 400, 304);
    Background = new BackgroundImage(false, this);
    Background->setObjectName(QStringLiteral("Background"));
    Background->setGeometry(0, 0, 400, 301);
    for (QWidget* bg : {BackgroundGrey, Background})
        bg->installEventFilter(this);

    struct ButtonDef {
        QAbstractButton** slot;
        const char* name;
        const char* picture;
        int x;
        const char* hint;
        void (TMeridelFrm::*click)();
    };
    const ButtonDef buttons[] = {
        {&HelpBtn, "HelpBtn", "help", 3, "Help", &TMeridelFrm::HelpBtnClick},
        {&SearchBtn, "SearchBtn", "search", 40, "Find", &TMeridelFrm::SearchBtnClick},
        {&CalcBtn, "CalcBtn", "calc", 78, "Time Shifting", &TMeridelFrm::CalcBtnClick},
        {&SettingsBtn, "SettingsBtn", "settings", 116, "Settings", &TMeridelFrm::SettingsBtnClick},
        {&MinimizeBtn, "MinimizeBtn", "minimize", 328, "Minimize", &TMeridelFrm::MinimizeBtnClick},
        {&ExitBtn, "ExitBtn", "exit", 364, "Exit", &TMeridelFrm::ExitBtnClick},
    };
    for (const auto& d : buttons) {
        auto* b = new PictureButton(QLatin1String(d.picture), this);
        b->setObjectName(QLatin1String(d.name));
        b->setGeometry(d.x, 3, PictureButton::kSide, PictureButton::kSide);
        b->setToolTip(QLatin1String(d.hint));
        connect(b, &QAbstractButton::clicked, this, d.click);
        *d.slot = b;
    }
    for (const auto& d : buttons) // the focus cue
        (*d.slot)->installEventFilter(this);

    LocalDate_F = MakeWindowLabel(this, "LocalDate_F", QStringLiteral("08-08-2088"), {6, 159, 96, 25});
    LocalTime_F = MakeWindowLabel(this, "LocalTime_F", QStringLiteral("08:33 PM"), {110, 159, 82, 25});
    LocalCity_F = MakeWindowLabel(this, "LocalCity_F", QStringLiteral("SEA"), {203, 159, 60, 25});
    LocalCity_F->setToolTip(QStringLiteral("Local Airport Code"));
    Label9 = MakeWindowLabel(this, "Label9", QStringLiteral("Local Airport"), {264, 159, 128, 21});

    City1Date_F = MakeWindowLabel(this, "City1Date_F", QStringLiteral("08-08-2088"), {6, 185, 96, 25});
    City1Time_F = MakeWindowLabel(this, "City1Time_F", QStringLiteral("08:33 PM"), {110, 185, 82, 25});
    City1ApcB = MakeCityCodeField(this, "City1ApcB", 198, 185);
    City1Name_F =
        MakeWindowLabel<CityNameLabel>(this, "City1Name_F", QStringLiteral("Xxxxxxxxxxx"), {264, 185, 128, 25});

    City2Date_F = MakeWindowLabel(this, "City2Date_F", QStringLiteral("08-08-2088"), {6, 212, 96, 25});
    City2Time_F = MakeWindowLabel(this, "City2Time_F", QStringLiteral("08:33 PM"), {110, 212, 82, 25});
    City2ApcB = MakeCityCodeField(this, "City2ApcB", 198, 212);
    City2Name_F =
        MakeWindowLabel<CityNameLabel>(this, "City2Name_F", QStringLiteral("Xxxxxxxxxxx"), {264, 212, 128, 25});

    connect(City1ApcB, &AirportCodeEdit::keyUp, this, &TMeridelFrm::City1ApcBKeyUp);
    connect(City2ApcB, &AirportCodeEdit::keyUp, this, &TMeridelFrm::City2ApcBKeyUp);
    connect(City1ApcB, &AirportCodeEdit::focusLost, this, &TMeridelFrm::City1ApcBExit);
    connect(City2ApcB, &AirportCodeEdit::focusLost, this, &TMeridelFrm::City2ApcBExit);

    TimeCalcTB = new QSlider(Qt::Horizontal, this);
    TimeCalcTB->setObjectName(QStringLiteral("TimeCalcTB"));
    TimeCalcTB->setGeometry(6, 245, 308, 32);
    TimeCalcTB->setRange(-168, 168);
    TimeCalcTB->setSingleStep(1);
    TimeCalcTB->setPageStep(24);
    TimeCalcTB->setValue(0);
    TimeCalcTB->setFocusPolicy(Qt::StrongFocus);
    TimeCalcTB->setToolTip(QStringLiteral("Use arrows/page up&dn/home/end to Shift Time"));
    TimeCalcTB->hide();
    connect(TimeCalcTB, &QSlider::valueChanged, this, &TMeridelFrm::TimeCalcTBChange);

    TimeCalcF = MakeWindowLabel(this, "TimeCalcF", QStringLiteral("6D55M"), {326, 248, 66, 25});
    TimeCalcF->setToolTip(QStringLiteral("Days/Hours time has been shifted"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TMeridelFrm::Timer1Timer);

    setTabOrder(City1ApcB, City2ApcB);
    setTabOrder(City2ApcB, TimeCalcTB);
    setTabOrder(TimeCalcTB, HelpBtn);
    setTabOrder(HelpBtn, SearchBtn);
    setTabOrder(SearchBtn, CalcBtn);
    setTabOrder(CalcBtn, SettingsBtn);
    setTabOrder(SettingsBtn, MinimizeBtn);
    setTabOrder(MinimizeBtn, ExitBtn);
    City1ApcB->setFocus(Qt::OtherFocusReason);
}

void TMeridelFrm::FormCreate() {
    Timer1->stop();
    INIUnit::LoadSettings();
    WindowParts::MoveAsStored(this, QPoint(INIUnit::Settings.MainLeft, INIUnit::Settings.MainTop));
    Background->show();
    ShiftMode = false;

    TimeCalcF->hide();
    TimeCalcF->setText(QStringLiteral("0D0H"));
    TimeCalcTB->hide();
    QPalette pal = TimeCalcTB->palette();
    pal.setColor(QPalette::Window, WindowParts::FieldColour());
    pal.setColor(QPalette::Button, WindowParts::FieldColour());
    TimeCalcTB->setPalette(pal);
    TimeCalcTB->setAutoFillBackground(true);
    // A mark a day, from -168: Qt places them from the minimum at this interval, both ends included.
    TimeCalcTB->setTickPosition(QSlider::TicksBelow);
    TimeCalcTB->setTickInterval(24);

    AirportData::BuildAirportTable();
    DLSRules::BuildDLSRuleTable();
    SetLocalAirport(INIUnit::Settings.LocalCity,
                    AirportData::AirportGMTOffset(AirportData::FindAirport(INIUnit::Settings.LocalCity)));

    City1Index = AirportData::FindAirport(INIUnit::Settings.City1);
    ShowCityRow(City1ApcB, City1Name_F, City1Index);
    City2Index = AirportData::FindAirport(INIUnit::Settings.City2);
    ShowCityRow(City2ApcB, City2Name_F, City2Index);

    if (!Platform::EndRequested())
        Timer1->start();
}

void TMeridelFrm::ShowCityRow(QLineEdit* field, QLabel* label, int index) {
    ShowAirport(field, label, index);
    SelectAll(field);
}

void TMeridelFrm::FormDestroy() {
    WindowParts::StorePosition(this, INIUnit::Settings.MainLeft, INIUnit::Settings.MainTop);
    INIUnit::Settings.City1 = AirportData::AirportCode(City1Index).substr(0, 3);
    INIUnit::Settings.City2 = AirportData::AirportCode(City2Index).substr(0, 3);
    INIUnit::SaveSettings();
}

void TMeridelFrm::Timer1Timer() {
    // Once the end is asked for, no tick may raise the same failure again.
    if (Platform::EndRequested()) {
        Timer1->stop();
        return;
    }
    RefreshClocks(Platform::LocalNow());
    if (Platform::EndRequested())
        Timer1->stop();
}

void TMeridelFrm::HelpBtnClick() {
    if (HelpFrmUnit::HelpFrm)
        ShowModalThenReturn(HelpFrmUnit::HelpFrm, this);
    City1ApcB->setFocus(Qt::OtherFocusReason);
}

void TMeridelFrm::SearchBtnClick() {
    if (SearchFrmUnit::SearchFrm)
        ShowModalThenReturn(SearchFrmUnit::SearchFrm, this);
    if (!SearchFrmUnit::SelectedCode.empty()) {
        City1Typed.clear();
        City1Index = AirportData::FindAirport(SearchFrmUnit::SelectedCode);
        ShowAirport(City1ApcB, City1Name_F, City1Index);
        SelectAll(City1ApcB);
    }
    City1ApcB->setFocus(Qt::OtherFocusReason);
}

void TMeridelFrm::CalcBtnClick() {
    if (!ShiftMode) {
        ShiftMode = true;
        Timer1->stop();
        City1ApcB->setReadOnly(true);
        City2ApcB->setReadOnly(true);
        TimeCalcF->show();
        TimeCalcTB->show();
        ShiftBase = Clock::ShiftBaseFrom(Platform::LocalNow());
        TimeCalcTB->setValue(0);
        TimeCalcTBChange();
        TimeCalcTB->setFocus(Qt::OtherFocusReason);
    } else {
        ShiftMode = false;
        Timer1->start();
        City1ApcB->setReadOnly(false);
        City2ApcB->setReadOnly(false);
        TimeCalcTB->hide();
        TimeCalcF->hide();
        Timer1Timer();
        City1ApcB->setFocus(Qt::OtherFocusReason);
    }
}

void TMeridelFrm::SettingsBtnClick() {
    if (SettingsFrmUnit::SettingsFrm)
        ShowModalThenReturn(SettingsFrmUnit::SettingsFrm, this);
    // The window may not be active again yet: ask which of its controls holds the focus.
    if (QWidget* fw = focusWidget(); fw != City1ApcB && fw != City2ApcB)
        City1ApcB->setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
}

void TMeridelFrm::MinimizeBtnClick() {
    // A window system that left the window on screen last time left the state minimised: clear
    // it, or Qt would take this minimise as done already and send nothing.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    showMinimized();
    City1ApcB->setFocus(Qt::OtherFocusReason);
}

void TMeridelFrm::ExitBtnClick() {
    if (ShiftMode) {
        CalcBtnClick();
        return;
    }
    Platform::RequestEnd();
}

// The focus cue: 2 pixels narrower and lower while focused, left and top edges kept. Sizes are
// set, not stepped, so that focus events that come in pairs of their own (window activation)
// cannot make a button creep.
void TMeridelFrm::ShrinkButton(QAbstractButton* button, bool focused) {
    const int side = focused ? PictureButton::kSide - 2 : PictureButton::kSide;
    button->resize(side, side);
}

void TMeridelFrm::HelpBtnEnter() { ShrinkButton(HelpBtn, true); }
void TMeridelFrm::HelpBtnExit() { ShrinkButton(HelpBtn, false); }
void TMeridelFrm::SearchBtnEnter() { ShrinkButton(SearchBtn, true); }
void TMeridelFrm::SearchBtnExit() { ShrinkButton(SearchBtn, false); }
void TMeridelFrm::CalcBtnEnter() { ShrinkButton(CalcBtn, true); }
void TMeridelFrm::CalcBtnExit() { ShrinkButton(CalcBtn, false); }
void TMeridelFrm::SettingsBtnEnter() { ShrinkButton(SettingsBtn, true); }
void TMeridelFrm::SettingsBtnExit() { ShrinkButton(SettingsBtn, false); }
void TMeridelFrm::MinimizeBtnEnter() { ShrinkButton(MinimizeBtn, true); }
void TMeridelFrm::MinimizeBtnExit() { ShrinkButton(MinimizeBtn, false); }
void TMeridelFrm::ExitBtnEnter() { ShrinkButton(ExitBtn, true); }
void TMeridelFrm::ExitBtnExit() { ShrinkButton(ExitBtn, false); }

void TMeridelFrm::City1ApcBKeyUp(Qt::KeyboardModifiers shift, int vk) {
    ApcKeyUp(this, City1ApcB, City1Name_F, City1Index, City1Typed, shift, vk);
}

void TMeridelFrm::City2ApcBKeyUp(Qt::KeyboardModifiers shift, int vk) {
    ApcKeyUp(this, City2ApcB, City2Name_F, City2Index, City2Typed, shift, vk);
}

void TMeridelFrm::City1ApcBExit() { SelectAll(City1ApcB); }
void TMeridelFrm::City2ApcBExit() { SelectAll(City2ApcB); }

void TMeridelFrm::TimeCalcTBChange() {
    const int p = TimeCalcTB->value();
    TimeCalcF->setText(QString::fromStdString(Clock::ShiftLabel(p)));
    RefreshClocks(Clock::ShiftedMoment(ShiftBase, p));
}

bool TMeridelFrm::FormKeyDown(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::AltModifier) {
        switch (event->key()) {
        case Qt::Key_H: HelpBtn->click(); break;
        case Qt::Key_F: SearchBtn->click(); break;
        case Qt::Key_T: CalcBtn->click(); break;
        case Qt::Key_S: SettingsBtn->click(); break;
        default: break;
        }
        return false; // the key goes on to the focused control
    }
    // The command menu from the keyboard: the Menu key or Shift+F10.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        ShowCommandMenu(mapToGlobal(QPoint(width() / 2, height() / 3)));
        return true;
    }
    // ExitBtn is the window's cancel button.
    if (event->key() == Qt::Key_Escape && !(mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
        ExitBtn->click();
        return true;
    }
    return false;
}

void TMeridelFrm::ShowCommandMenu(const QPoint& globalPos) {
    // Built afresh each time: it is rarely opened, and costs nothing at start-up.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("CommandMenu"));
    menu.setToolTipsVisible(true); // why an item is greyed
    AddCommandItems(menu, false);
    menu.addSeparator();
    UpdateKeepInTrayItem(AddKeepInTrayItem(menu));
    UpdateAutostartItem(AddAutostartItem(menu));
    menu.addSeparator();
    QAction* minimize = menu.addAction(QStringLiteral("&Minimize"));
    connect(minimize, &QAction::triggered, &menu, [this] { MinimizeBtn->click(); });
    QAction* exit = menu.addAction(QStringLiteral("E&xit\tEsc"));
    connect(exit, &QAction::triggered, &menu, [this] { ExitBtn->click(); });
    menu.exec(globalPos);
}

void TMeridelFrm::AddCommandItems(QMenu& menu, bool fromTray) {
    const auto add = [&menu, fromTray, this](const QString& text, const QString& keys, auto&& action) {
        // The Alt keys are the window's: the tray's menu does not offer them.
        QAction* item = menu.addAction(fromTray || keys.isEmpty() ? text : text + QLatin1Char('\t') + keys);
        if (!fromTray) {
            connect(item, &QAction::triggered, &menu, action);
            return;
        }
        // Queued: a StatusNotifierItem host is waiting for its call to return. The window comes
        // up first, since every command works in it.
        connect(item, &QAction::triggered, &menu, [this, action] {
            QTimer::singleShot(0, this, [this, action] {
                ShowFromTray();
                action();
            });
        });
    };
    add(QStringLiteral("&Help"), QStringLiteral("Alt+H"), [this] { HelpBtn->click(); });
    add(QStringLiteral("&Find an airport"), QStringLiteral("Alt+F"), [this] { SearchBtn->click(); });
    add(QStringLiteral("&Time shifter"), QStringLiteral("Alt+T"), [this] { CalcBtn->click(); });
    add(QStringLiteral("&Settings"), QStringLiteral("Alt+S"), [this] { SettingsBtn->click(); });
    add(QStringLiteral("F&light times..."), QString(), [this] { FlightTimesClick(); });
    add(QStringLiteral("Day &planner"), QString(), [this] { DayPlannerClick(); });
    add(QStringLiteral("T&eam"), QString(), [this] { TeamClick(); });
}

QAction* TMeridelFrm::AddKeepInTrayItem(QMenu& menu) {
    QAction* item = menu.addAction(QStringLiteral("&Keep in the tray"));
    item->setObjectName(QStringLiteral("KeepInTrayItem"));
    item->setCheckable(true);
    // Queued: turning it off takes the tray's own menu away.
    connect(item, &QAction::triggered, this,
            [this](bool on) { QTimer::singleShot(0, this, [this, on] { KeepInTrayClick(on); }); });
    return item;
}

QAction* TMeridelFrm::AddAutostartItem(QMenu& menu) {
    QAction* item = menu.addAction(QStringLiteral("Start with my &desktop session"));
    item->setObjectName(QStringLiteral("AutostartItem"));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this](bool on) { AutostartClick(on); });
    return item;
}

void TMeridelFrm::UpdateKeepInTrayItem(QAction* item) const {
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    item->setChecked(INIUnit::TrayIconOn());
    item->setEnabled(available);
    item->setToolTip(available ? QString()
                               : QStringLiteral("This desktop has no tray for icons.\nOn GNOME, install the "
                                                "AppIndicator extension\n(gnome-shell-extension-appindicator)."));
}

void TMeridelFrm::UpdateAutostartItem(QAction* item) const { item->setChecked(Autostart::Present()); }

void TMeridelFrm::KeepInTrayClick(bool on) {
    INIUnit::Settings.TrayIcon = on;
    if (on && !Tray) {
        Tray = new MeridelTray(*this);
    } else if (!on && Tray) {
        if (!isVisible())
            ShowFromTray();
        Tray->deleteLater(); // this may be its own menu's item
        Tray = nullptr;
    }
}

void TMeridelFrm::AutostartClick(bool on) {
    if (const std::string failure = on ? Autostart::Create() : Autostart::Remove(); !failure.empty())
        Platform::ShowInfo(
            std::string(on ? "Unable to write the autostart entry " : "Unable to remove the autostart entry ") +
            Autostart::EntryPath() + '\r' + failure);
    if (Tray)
        Tray->UpdateMenu();
}

bool TMeridelFrm::TrayInUse() const { return Tray && Tray->Available(); }

void TMeridelFrm::TrayIconClick() {
    if (isVisible() && !isMinimized())
        HideToTray();
    else
        ShowFromTray();
}

void TMeridelFrm::HideToTray() {
    if (!Tray || !Tray->CheckAvailability())
        return; // never hidden with no way back
    Tray->RefreshToolTip();
    hide();
    StopClocksWhileHidden();
    Tray->UpdateMenu();
}

void TMeridelFrm::ShowFromTray() {
    showNormal();
    raise();
    activateWindow();
    RestartClocksWhenShown();
    if (Tray)
        Tray->UpdateMenu();
}

void TMeridelFrm::TrayGone() {
    if (!isVisible())
        ShowFromTray();
    else if (Tray)
        Tray->UpdateMenu();
}

void TMeridelFrm::StopClocksWhileHidden() { Timer1->stop(); }

void TMeridelFrm::RestartClocksWhenShown() {
    if (ShiftMode || Platform::EndRequested() || Timer1->isActive())
        return;
    Timer1->start();
    Timer1Timer(); // the present at once, not a tick later
}

void TMeridelFrm::HideMinimisedToTray() {
    if (isMinimized() && isVisible() && TrayInUse())
        HideToTray();
}

void TMeridelFrm::FlightTimesClick() {
    if (FlightFrmUnit::FlightFrm)
        ShowModalThenReturn(FlightFrmUnit::FlightFrm, this);
    City1ApcB->setFocus(Qt::OtherFocusReason);
}

void TMeridelFrm::DayPlannerClick() {
    if (PlannerFrmUnit::PlanFrm)
        ShowModalThenReturn(PlannerFrmUnit::PlanFrm, this);
    if (!ShiftMode)
        City1ApcB->setFocus(Qt::OtherFocusReason);
}

void TMeridelFrm::TeamClick() {
    // Most runs never open it: it is made on first use, not with the others at start.
    if (!TeamFrmUnit::TeamFrm)
        TeamFrmUnit::TeamFrm = new TeamFrmUnit::TTeamFrm(nullptr);
    ShowModalThenReturn(TeamFrmUnit::TeamFrm, this);
    // The chosen member's code goes into the second city as a code chosen in the search window does.
    if (const int index = TeamFrmUnit::TeamFrm ? TeamFrmUnit::TeamFrm->ChosenIndex() : 0; index > 0) {
        City2Typed.clear();
        City2Index = index;
        ShowAirport(City2ApcB, City2Name_F, City2Index);
        SelectAll(City2ApcB);
        if (ShiftMode)
            TimeCalcTBChange();
        else
            Timer1Timer();
        City2ApcB->setFocus(Qt::OtherFocusReason);
    } else if (!ShiftMode) {
        City1ApcB->setFocus(Qt::OtherFocusReason);
    }
}

bool TMeridelFrm::ShowInShifter(FlightTimes::UtcTime utc) {
    const double target = FlightTimes::ToDayCount(FlightTimes::LocalTime{utc.time_since_epoch()});
    const double base = ShiftMode ? ShiftBase : Clock::ShiftBaseFrom(Platform::LocalNow());
    const Clock::ClockMode mode = INIUnit::ExactZonesOn() ? Clock::ClockMode::Exact : Clock::ClockMode::Rules;
    const Clock::ClockAirport local = AirportZones::ClockAirportAt(LocalIndex);
    const auto utcAt = [&](int p) {
        return Clock::LocalClock(Clock::ShiftedMoment(base, p), LocalOffset, local, mode).utc;
    };
    // The slider counts hours of the PC's clock: start from the hours between, then take the
    // nearest of the positions around (a clock change lies between some of them).
    const int guess = static_cast<int>(std::lround((target - utcAt(0)) * 24.0));
    std::optional<int> best;
    double bestGap = 0;
    for (int p = guess - 2; p <= guess + 2; ++p) {
        if (p < TimeCalcTB->minimum() || p > TimeCalcTB->maximum())
            continue;
        const double gap = std::abs(utcAt(p) - target);
        if (!best || gap < bestGap) {
            best = p;
            bestGap = gap;
        }
    }
    // Within half an hour: a local airport whose offset has other minutes than the PC's clock.
    if (!best || bestGap > 31.0 / 1440.0)
        return false;
    if (!ShiftMode)
        CalcBtnClick();
    ShiftBase = base;
    TimeCalcTB->setValue(*best);
    TimeCalcTBChange();
    show();
    raise();
    activateWindow();
    TimeCalcTB->setFocus(Qt::OtherFocusReason);
    return true;
}

void TMeridelFrm::BackgroundMouseDown(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    GrabX = p.x();
    GrabY = p.y();
    // The window system's own move where it has one (Wayland's; _NET_WM_MOVERESIZE on X11): Wayland
    // lets no program place its window, and sway puts an X11 window that moves itself back in the
    // middle. Started at the press, it keeps the grabbed point under the pointer, as the move below.
    systemMoveStarted_ = windowHandle() && windowHandle()->startSystemMove();
}

void TMeridelFrm::BackgroundMouseMove(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || systemMoveStarted_)
        return;
    const QPoint global = event->globalPosition().toPoint();
    move(global.x() - GrabX, global.y() - GrabY);
}

void TMeridelFrm::AppPropsActivate() {
    Background->show();
    BackgroundGrey->hide();
}

void TMeridelFrm::AppPropsDeactivate() {
    Background->hide();
    BackgroundGrey->show();
}

void TMeridelFrm::AppPropsMinimize() { Timer1->stop(); }

void TMeridelFrm::AppPropsRestore() {
    if (!ShiftMode && !Platform::EndRequested())
        Timer1->start();
}

bool TMeridelFrm::IsOnScreen() const { return isVisible() && windowHandle() && windowHandle()->isExposed(); }

void TMeridelFrm::WindowBackOnScreen() {
    if (IsOnScreen())
        AppPropsRestore();
}

void TMeridelFrm::ExposureChanged(bool exposed) {
    if (exposed == exposed_)
        return;
    exposed_ = exposed;
    if (exposed)
        WindowBackOnScreen();
    else if (isMinimized()) // really hidden now, perhaps after a check below found it still shown
        AppPropsMinimize();
}

// Asked a moment after the window was minimised: a window system that hides it has done so by
// now (X11 unmaps it, and the exposure above follows); one that left it on screen says nothing.
void TMeridelFrm::CheckMinimiseTookEffect() { WindowBackOnScreen(); }

bool TMeridelFrm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Keyboard preview: see each key once, as it reaches the focused control of this window.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this)
            break;
        // A key the focused control ignores travels on to its parents; act only on its first stop.
        if (QWidget* focus = focusWidget(); focus && w != focus)
            break;
        return FormKeyDown(static_cast<QKeyEvent*>(event));
    }
    case QEvent::MouseButtonPress:
        if (watched == Background || watched == BackgroundGrey)
            BackgroundMouseDown(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::ContextMenu:
        if (watched == Background || watched == BackgroundGrey) {
            ShowCommandMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == Background || watched == BackgroundGrey)
            BackgroundMouseMove(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Expose:
        if (watched == windowHandle())
            ExposureChanged(windowHandle()->isExposed());
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == HelpBtn)
            in ? HelpBtnEnter() : HelpBtnExit();
        else if (watched == SearchBtn)
            in ? SearchBtnEnter() : SearchBtnExit();
        else if (watched == CalcBtn)
            in ? CalcBtnEnter() : CalcBtnExit();
        else if (watched == SettingsBtn)
            in ? SettingsBtnEnter() : SettingsBtnExit();
        else if (watched == MinimizeBtn)
            in ? MinimizeBtnEnter() : MinimizeBtnExit();
        else if (watched == ExitBtn)
            in ? ExitBtnEnter() : ExitBtnExit();
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TMeridelFrm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const bool now = windowState() & Qt::WindowMinimized;
        const bool before = old & Qt::WindowMinimized;
        if (now && !before) {
            AppPropsMinimize();
            if (TrayInUse()) // once the state change is through
                QTimer::singleShot(0, this, &TMeridelFrm::HideMinimisedToTray);
            QTimer::singleShot(kMinimiseCheckMs, this, &TMeridelFrm::CheckMinimiseTookEffect);
        } else if (!now && before) {
            AppPropsRestore();
        } else if (!now) {
            // Qt on Wayland takes a minimise back at once, saying only "not minimised".
            WindowBackOnScreen();
        }
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        WindowBackOnScreen();
    }
    QWidget::changeEvent(event);
}

void TMeridelFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    WindowBackOnScreen();
}

} // namespace MeridelFrmUnit
