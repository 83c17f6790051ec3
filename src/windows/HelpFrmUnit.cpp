// SPDX-License-Identifier: MIT
#include "windows/HelpFrmUnit.h"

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

namespace HelpFrmUnit {

THelpFrm* HelpFrm = nullptr;
const char* const kClosingNotice = "Free software, MIT licence";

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

THelpFrm::THelpFrm(QWidget* parent) : BuiltOnFirstShowing(parent) {
    WindowParts::SetUpWindow(this, "HelpFrm", QStringLiteral("Meridel Help"));
    resize(640, 480);
    // Below the picture, when the window is made taller: the picture's lowest colour.
    WindowParts::SetBackground(this, QColor(0xe4, 0xee, 0xf8));
    // FormCreate: the place. The version line and the guide come with the controls.
    move(INIUnit::Settings.HelpLeft, INIUnit::Settings.HelpTop);
}

void THelpFrm::BuildControls() {
    Image1 = new WindowParts::Picture(QStringLiteral(":/windows/help-background.svg"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 640, 487);

    VersionInfo = new QLabel(this);
    VersionInfo->setObjectName(QStringLiteral("VersionInfo"));
    VersionInfo->setGeometry(32, 24, 575, 48);
    VersionInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    VersionInfo->setFont(WindowParts::ArialFont(27));

    HelpTextM = new QPlainTextEdit(this);
    HelpTextM->setObjectName(QStringLiteral("HelpTextM"));
    HelpTextM->setGeometry(32, 80, 575, 320);
    HelpTextM->setReadOnly(true);
    HelpTextM->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    WindowParts::SetBackground(HelpTextM, QColor(154, 170, 194));
    HelpTextM->setAccessibleName(QStringLiteral("User's guide"));
    HelpTextM->installEventFilter(this);

    // OK is both the default and the cancel button here.
    ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK, QRect(280, 432, 79, 33));
    ExitBtn->setDefault(true);
    connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });

    setTabOrder(HelpTextM, ExitBtn);
    WindowParts::IgnoreStrayReleases(HelpTextM);
    WindowParts::IgnoreStrayReleases(ExitBtn);

    // The program's version is the build's (the project version, which meridel-cli --version prints too).
    VersionInfo->setText(QStringLiteral("Meridel " MERIDEL_VERSION_TEXT "  ") + QString::fromUtf8(kClosingNotice));
    VersionInfo->setAccessibleName(VersionInfo->text());
    // The guide itself is filled in on the first showing (showEvent): laid-out text costs memory
    // and start-up time in a window most runs never open.
    HelpTextM->clear();
}

THelpFrm::~THelpFrm() {
    // FormDestroy: the settings file, written after this, keeps the place.
    WindowParts::StorePosition(this, INIUnit::Settings.HelpLeft, INIUnit::Settings.HelpTop);
}

void THelpFrm::showEvent(QShowEvent* event) {
    if (!guideFilled_) {
        guideFilled_ = true;
        HelpTextM->setPlainText(GuideLines().join(QLatin1Char('\n')));
        HelpTextM->moveCursor(QTextCursor::Start);
    }
    QDialog::showEvent(event);
    // The guide has the focus the first time, so Page Down scrolls at once; later showings keep
    // whatever had it when the window was closed, and the scroll position.
    if (!shownBefore_ && !event->spontaneous()) {
        shownBefore_ = true;
        HelpTextM->setFocus(Qt::OtherFocusReason);
    }
}

void THelpFrm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (Image1)
        Image1->setGeometry(0, 0, width(), 487); // aligned to the top; the controls keep their places
}

void THelpFrm::ExitBtnClick() { done(QDialog::Accepted); }

void THelpFrm::reject() { ExitBtnClick(); }

void THelpFrm::HelpTextMKeyUp(int key) {
    EnsureControls();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        ExitBtn->click();
}

bool THelpFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HelpTextM && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool closing =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            HelpTextMKeyUp(key->key());
        // The window closes on the release; its press must not reach the default button first.
        if (closing)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace HelpFrmUnit
