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
#include <bit>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <vector>

namespace HelpFrmUnit {

THelpFrm* HelpFrm = nullptr;
const char* const kClosingNotice = "Free software, MIT licence";

namespace {

// Linux program files have no version resource, so the program carries its own: a small note in
// a section of its own, laid out like the fixed part of a Windows version resource (two 32-bit
// words, each two 16-bit numbers). GetFileVersion finds it by the section's name.
constexpr char kVersionSection[] = ".meridel_version";
constexpr char kVersionMagic[8] = {'M', 'E', 'R', 'I', 'D', 'E', 'L', 'V'};

struct VersionNote {
    char magic[8];
    std::uint32_t fileVersionMS;
    std::uint32_t fileVersionLS;
};

static_assert(MERIDEL_VERSION_MAJOR <= 0xFFFF && MERIDEL_VERSION_MINOR <= 0xFFFF && MERIDEL_VERSION_PATCH <= 0xFFFF &&
                  MERIDEL_VERSION_TWEAK <= 0xFFFF,
              "each version number must fit in 16 bits");

[[gnu::used, gnu::section(".meridel_version")]] const VersionNote kVersionNote = {
    {'M', 'E', 'R', 'I', 'D', 'E', 'L', 'V'},
    (std::uint32_t{MERIDEL_VERSION_MAJOR} << 16) | std::uint32_t{MERIDEL_VERSION_MINOR},
    (std::uint32_t{MERIDEL_VERSION_PATCH} << 16) | std::uint32_t{MERIDEL_VERSION_TWEAK}};

// Reads byte ranges of a file that may be anything; every offset is checked against its size.
class FileReader {
  public:
    explicit FileReader(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            const std::streamoff end = in_.tellg();
            size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        }
    }
    bool ok() const { return static_cast<bool>(in_); }
    bool contains(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    bool read(std::uint64_t offset, void* target, std::uint64_t count) {
        if (!contains(offset, count))
            return false;
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(target), static_cast<std::streamsize>(count));
        return in_.gcount() == static_cast<std::streamsize>(count);
    }

  private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

template <typename Ehdr, typename Shdr> bool FindVersionNote(FileReader& file, VersionNote& note) {
    Ehdr header{};
    if (!file.read(0, &header, sizeof header) || header.e_shoff == 0 || header.e_shentsize < sizeof(Shdr))
        return false;
    auto section = [&](std::uint64_t index, Shdr& out) {
        return file.read(header.e_shoff + index * header.e_shentsize, &out, sizeof out);
    };
    Shdr first{};
    if (!section(0, first))
        return false;
    // Many sections, or a far string table, spill their counts into the first section header.
    std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    std::uint64_t namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
    if (count > (1u << 20) || namesIndex >= count || !file.contains(header.e_shoff, count * header.e_shentsize))
        return false;

    Shdr namesHeader{};
    if (!section(namesIndex, namesHeader) || namesHeader.sh_type == SHT_NOBITS || namesHeader.sh_size > (16u << 20))
        return false;
    std::vector<char> names(static_cast<std::size_t>(namesHeader.sh_size));
    if (!file.read(namesHeader.sh_offset, names.data(), names.size()))
        return false;

    for (std::uint64_t i = 1; i < count; ++i) {
        Shdr candidate{};
        if (!section(i, candidate) || candidate.sh_name >= names.size())
            continue;
        const char* name = names.data() + candidate.sh_name;
        const std::size_t room = names.size() - candidate.sh_name;
        if (strnlen(name, room) != sizeof kVersionSection - 1 ||
            std::memcmp(name, kVersionSection, sizeof kVersionSection - 1) != 0)
            continue;
        if (candidate.sh_type == SHT_NOBITS || candidate.sh_size < sizeof note)
            return false;
        return file.read(candidate.sh_offset, &note, sizeof note) &&
               std::memcmp(note.magic, kVersionMagic, sizeof kVersionMagic) == 0;
    }
    return false;
}

bool ReadVersionNote(const std::string& path, VersionNote& note) {
    FileReader file(path);
    unsigned char ident[EI_NIDENT];
    if (!file.ok() || !file.read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return false;
    // The note's words are in the file's byte order; only files of this machine's order are read.
    const unsigned char nativeOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != nativeOrder)
        return false;
    if (ident[EI_CLASS] == ELFCLASS64)
        return FindVersionNote<Elf64_Ehdr, Elf64_Shdr>(file, note);
    if (ident[EI_CLASS] == ELFCLASS32)
        return FindVersionNote<Elf32_Ehdr, Elf32_Shdr>(file, note);
    return false;
}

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

} // namespace

void GetFileVersion(const std::string& fileName, const std::string& pattern, std::string& result) {
    result.clear();
    const std::string path = fileName.empty() ? Platform::ProgramPath() : fileName;
    VersionNote note{};
    if (path.empty() || !ReadVersionNote(path, note))
        return;
    result = FillPattern(pattern, {note.fileVersionMS >> 16, note.fileVersionMS & 0xFFFFu, note.fileVersionLS >> 16,
                                   note.fileVersionLS & 0xFFFFu});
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

    std::string version;
    GetFileVersion("", "%d.%d.%d.%d", version);
    VersionInfo->setText(QStringLiteral("Meridel ") + QString::fromStdString(version) + QStringLiteral("  ") +
                         QString::fromUtf8(kClosingNotice));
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
