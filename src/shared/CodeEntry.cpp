// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "shared/CodeEntry.h"

#include "airports/AirportData.h"
#include "platform.h"
#include "shared/AirportCodeEdit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QWindow>

namespace MeridelFrmUnit {

// Turns key releases in an airport code field into a row of the airport table and keeps the field,
// its city label and its tooltip on that row. ApcKeyUp works on the caller's index and typed
// prefix, so fields share the routine but not their state. Its paths that change the row look it
// up, show it and only then select text, because setText drops the selection. The rest holds the
// main window's shared state, converts core text for Qt and ties dialogs to their owners.
std::string LocalCode;
int LocalIndex = 0;
double LocalOffset = 0;
int City1Index = 0, City2Index = 0;
bool ShiftMode = false;
Clock::FormatSettings ClockFormat;

std::string (*SearchForCode)(QWidget* owner) = nullptr;
void (*LocalAirportShown)() = nullptr;

void ShowAirport(QLineEdit* field, QLabel* label, int index) {
    field->setText(ToQString(AirportData::AirportCode(index)));
    label->setText(ToQString(AirportData::ShortCityName(index)));
    label->setToolTip(ToQString(AirportData::AirportHint(index)));
}

void SelectAll(QLineEdit* field) {
    if (!field->text().isEmpty())
        field->setSelection(0, static_cast<int>(field->text().size()));
}

namespace {

// Leaves the typed letters plain and selects what the lookup added: with "LH" typed and LHR shown,
// setSelection(2, 1) marks the R. An empty prefix selects the whole code.
void SelectRest(QLineEdit* field, const std::string& typed) {
    const int len = static_cast<int>(field->text().size());
    const int n = static_cast<int>(typed.size());
    if (n >= len)
        field->setCursorPosition(len);
    else
        field->setSelection(n, len - n);
}

// The third character completes a code, so the prefix is dropped and the next key starts a new
// one.
void Finish(QLineEdit* field, std::string& typed) {
    if (typed.size() >= 3) {
        typed.clear();
        SelectAll(field);
    } else {
        SelectRest(field, typed);
    }
}

bool InRange(int vk, int lo, int hi) { return vk >= lo && vk <= hi; }
bool PunctuationKey(int vk) { return InRange(vk, Vk::Semicolon, Vk::Grave) || InRange(vk, Vk::BracketLeft, Vk::Oem8); }

} // namespace

QString ToQString(std::string_view text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // Errors are known only after the conversion. Stateless makes a sequence cut off at the end
    // count as one.
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void ApcKeyUp(QWidget* owner, QLineEdit* field, QLabel* label, int& index, std::string& typed,
              Qt::KeyboardModifiers shift, int vk) {
    if (ShiftMode || (shift & (Qt::AltModifier | Qt::ControlModifier)))
        return;
    const auto show = [&] { ShowAirport(field, label, index); };
    // The prefix survives a refused key: after "LH" the same lookup is repeated and typing goes on
    // from there.
    const auto refuse = [&] { // a key that cannot be part of a code
        Platform::PlayAsterisk();
        index = AirportData::FindAirport(typed.empty() ? std::string("AAA") : typed);
        show();
        Finish(field, typed);
    };

    // A key that moves to another airport: the typed letters start over, the whole code is selected.
    const auto jumpTo = [&](int pos) {
        typed.clear();
        index = pos;
        show();
        SelectAll(field);
    };

    switch (vk) {
    case Vk::Back:
        // With "LH" typed this looks up "L" again; with nothing typed it goes back to the lookup
        // of "AAA".
        if (!typed.empty()) {
            typed.pop_back();
            index = AirportData::FindAirport(typed);
            show();
            SelectRest(field, typed);
        } else {
            jumpTo(AirportData::FindAirport("AAA"));
        }
        return;
    case Vk::Space:
    case Vk::Prior:
    case Vk::Home: jumpTo(1); return;
    case Vk::Return:
    case Vk::F1:
        // An empty answer leaves the row, the prefix and the field as they were.
        if (const std::string picked = SearchForCode ? SearchForCode(owner) : std::string(); !picked.empty())
            jumpTo(AirportData::FindAirport(picked));
        return;
    case Vk::Next:
    case Vk::End: jumpTo(AirportData::AirportCount()); return;
    case Vk::Left:
    case Vk::Up: jumpTo(AirportData::PreviousAirport(index)); return;
    case Vk::Right:
    case Vk::Down: jumpTo(AirportData::NextAirport(index)); return;
    default: break;
    }

    // Stands after the switch, so Shift with a navigation key still moves, and before the letters,
    // so Shift with a letter is refused.
    if ((shift & Qt::ShiftModifier) && (InRange(vk, '0', 'Z') || PunctuationKey(vk))) {
        refuse();
        return;
    }
    if (InRange(vk, '0', '9') || InRange(vk, 'A', 'Z')) {
        typed += static_cast<char>(vk);
        index = AirportData::FindAirport(typed);
        show();
        // The lookup may give a row that does not begin with the prefix. The prefix is then
        // emptied, and Finish below selects the whole code shown.
        if (AirportData::AirportCode(index).substr(0, typed.size()) != typed) {
            Platform::PlayAsterisk();
            typed.clear();
            index = AirportData::FindAirport("AAA");
            show();
            SelectAll(field);
        }
        Finish(field, typed);
        return;
    }
    // The codes between the digits and the letters, which no key has.
    if (InRange(vk, '9' + 1, 'A' - 1) || PunctuationKey(vk))
        refuse();
}

void SetLocalAirport(const std::string& code, double offsetHours) {
    LocalCode = code.substr(0, 3);
    LocalIndex = AirportData::FindAirport(code);
    // The callback sees the new code and index, but still the previous LocalOffset.
    if (LocalAirportShown)
        LocalAirportShown();
    LocalOffset = Clock::OffsetToSpan(offsetHours);
}

void KeepWithOwner(QWidget* window, QWidget* owner) {
    if (!owner)
        return;
    QWidget* top = owner->window();
    top->winId(); // both windows exist in the window system from here on
    window->winId();
    // windowHandle() is null until the native window exists, hence the winId() calls above; a
    // window must not become its own parent.
    if (window->windowHandle() && top->windowHandle() && top != window)
        window->windowHandle()->setTransientParent(top->windowHandle());
}

void ShowModalThenReturn(QDialog* dialog, QWidget* owner) {
    KeepWithOwner(dialog, owner);
    dialog->exec();
    dialog->hide();
    if (owner) {
        owner->show();
        owner->raise();
        owner->activateWindow();
    }
}
} // namespace MeridelFrmUnit
