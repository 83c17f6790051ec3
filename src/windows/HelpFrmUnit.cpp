// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/HelpFrmUnit.h"

#include "platform.h"
#include "settings/INIUnit.h"
#include "windows/WindowParts.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

#include <array>
#include <string>
#include <sys/stat.h>

namespace HelpFrmUnit {

THelpFrm* HelpFrm = nullptr;
const char* const kClosingNotice = "Free software, MIT licence";

namespace {
// Enter and Escape in the guide close the window.
bool ClosesTheWindow(int key) { return WindowParts::IsEnterKey(key) || key == Qt::Key_Escape; }

// The pattern is the caller's text, never a printf format: each "%d" takes the next of the four
// numbers, "%%" is one percent sign, and everything else is copied as it stands.
std::string FillPattern(const std::string& pattern, const std::array<unsigned, 4>& numbers) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'd' && next < numbers.size()) {
                out += std::to_string(numbers[next++]);
                ++i;
                continue;
            }
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// The same file as the running program (a path to it, or a link).
bool IsOwnFile(const std::string& fileName) {
    struct stat own = {}, other = {};
    const std::string self = Platform::ProgramPath();
    return !self.empty() && stat(self.c_str(), &own) == 0 && stat(fileName.c_str(), &other) == 0 &&
           own.st_dev == other.st_dev && own.st_ino == other.st_ino;
}
} // namespace

void GetFileVersion(const std::string& fileName, const std::string& pattern, std::string& result) {
    result.clear();
    if (!fileName.empty() && !IsOwnFile(fileName))
        return;
    result = FillPattern(pattern,
                         {MERIDEL_VERSION_MAJOR, MERIDEL_VERSION_MINOR, MERIDEL_VERSION_PATCH, MERIDEL_VERSION_TWEAK});
}

QStringList GuideLines() {
    WindowParts::InitResources();
    QFile file(QStringLiteral(":/windows/guide.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

THelpFrm::THelpFrm(QWidget* parent) : BuiltOnFirstUse(parent) {
    WindowParts::SetUpWindow(this, "HelpFrm", QStringLiteral("Meridel Help"));
    resize(640, 480);
    // Below the picture, when the window is made taller: the picture's lowest colour.
    WindowParts::SetBackground(this, QColor(0xe4, 0xee, 0xf8));
    // FormCreate: the place. The version line and the guide come with the controls.
    WindowParts::MoveAsStored(this, QPoint(INIUnit::Settings.HelpLeft, INIUnit::Settings.HelpTop));
}

HelpControls THelpFrm::BuildControls() {
    HelpControls c;
    c.Image1 = WindowParts::MakeBackground(this, QStringLiteral(":/windows/help-background.svg"), {0, 0, 640, 487});

    c.VersionInfo = new QLabel(this);
    c.VersionInfo->setObjectName(QStringLiteral("VersionInfo"));
    c.VersionInfo->setGeometry(32, 24, 575, 48);
    c.VersionInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    c.VersionInfo->setFont(WindowParts::ArialFont(27));

    c.HelpTextM = new QPlainTextEdit(this);
    c.HelpTextM->setObjectName(QStringLiteral("HelpTextM"));
    c.HelpTextM->setGeometry(32, 80, 575, 320);
    c.HelpTextM->setReadOnly(true);
    c.HelpTextM->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    WindowParts::SetBackground(c.HelpTextM, QColor(154, 170, 194));
    c.HelpTextM->setAccessibleName(QStringLiteral("User's guide"));
    c.HelpTextM->installEventFilter(this);

    // OK is both the default and the cancel button here.
    c.ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK, QRect(280, 432, 79, 33));
    c.ExitBtn->setDefault(true);
    connect(c.ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });

    setTabOrder(c.HelpTextM, c.ExitBtn);
    WindowParts::IgnoreStrayReleases(c.HelpTextM);
    WindowParts::IgnoreStrayReleases(c.ExitBtn);

    // The program's version is the build's (the project version, which meridel-cli --version prints too).
    std::string version;
    GetFileVersion("", "%d.%d.%d.%d", version);
    c.VersionInfo->setText(QStringLiteral("Meridel ") + QString::fromStdString(version) + QStringLiteral("  ") +
                           QString::fromUtf8(kClosingNotice));
    c.VersionInfo->setAccessibleName(c.VersionInfo->text());
    // The guide itself is filled in on the first showing (showEvent): laid-out text costs memory
    // and start-up time in a window most runs never open.
    c.HelpTextM->clear();
    return c;
}

THelpFrm::~THelpFrm() {
    // FormDestroy: the settings file, written after this, keeps the place.
    WindowParts::StorePosition(this, INIUnit::Settings.HelpLeft, INIUnit::Settings.HelpTop);
}

void THelpFrm::showEvent(QShowEvent* event) {
    const HelpControls& c = Controls();
    if (!guideFilled_) {
        guideFilled_ = true;
        c.HelpTextM->setPlainText(GuideLines().join(QLatin1Char('\n')));
        c.HelpTextM->moveCursor(QTextCursor::Start);
    }
    QDialog::showEvent(event);
    // The guide has the focus the first time, so Page Down scrolls at once; later showings keep
    // whatever had it when the window was closed, and the scroll position.
    if (!shownBefore_ && !event->spontaneous()) {
        shownBefore_ = true;
        c.HelpTextM->setFocus(Qt::OtherFocusReason);
    }
}

void THelpFrm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (ControlsBuilt())
        Controls().Image1->setGeometry(0, 0, width(), 487); // aligned to the top; the controls keep their places
}

void THelpFrm::ExitBtnClick() { done(QDialog::Accepted); }

void THelpFrm::reject() { ExitBtnClick(); }

void THelpFrm::HelpTextMKeyUp(int key) {
    if (ClosesTheWindow(key))
        Controls().ExitBtn->click();
}

bool THelpFrm::eventFilter(QObject* watched, QEvent* event) {
    // It watches only the guide.
    if (ControlsBuilt() && watched == Controls().HelpTextM &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            HelpTextMKeyUp(key->key());
        // The window closes on the release; its press must not reach the default button first.
        if (ClosesTheWindow(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace HelpFrmUnit
