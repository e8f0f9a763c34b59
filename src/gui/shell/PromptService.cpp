/*
 * Shows message boxes, questions and the file, folder, colour, printer and text dialogs with Qt,
 * behind a service that can be swapped at run time. Prompts() hands out the installed service or,
 * when there is none, a Qt one built on first use. The yes/no and OK/Cancel helpers reduce to
 * Question, and the open and save dialogs share RunFileDialog, which remembers the last folder
 * between calls. RunGuarded turns what a callback throws into an error box of the same service.
 */
#include "gui/shell/PromptService.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "gui/shell/AppInfo.h"

namespace rpgui {

namespace {

QtPromptService& QtService() {
    static QtPromptService service;
    return service;
}

// Null stands for the Qt service. The reference lets InstallPrompts replace the pointer that
// Prompts() reads on each call, so a swap takes effect from the next prompt.
PromptService*& Installed() {
    static PromptService* service = nullptr;
    return service;
}

// The modal widget comes first, so a prompt raised from an open dialog belongs to that dialog and
// not to the window behind it. With no active window the result is null and the prompt has no
// parent.
QWidget* DialogParent() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    return nullptr;
}

// The folder of the last file chosen in any file dialog of this run (kept in memory only).
QString& LastFolder() {
    static QString folder;
    return folder;
}

QString TitleOr(const QString& title) {
    return title.isEmpty() ? ApplicationTitle() : title;
}

// Qt reads the masks of a name filter from the last bracketed part; "*.*" of the Windows
// dialogs means every file, which is "*" for Qt.
QString QtMask(const QString& mask) {
    return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
}

// Turns each parsed entry into one Qt filter at the same index, which RunFileDialog relies on to
// map filter numbers. The entry "Data" with masks *.a and *.b becomes "Data (*.a *.b)"; without a
// description the masks serve as the text, "*.a;*.b (*.a *.b)".
QStringList QtNameFilters(const QList<FilterEntry>& entries) {
    QStringList out;
    for (const FilterEntry& e : entries) {
        QStringList masks;
        for (const QString& m : e.masks) masks << QtMask(m);
        QString desc = e.description.trimmed();
        if (desc.isEmpty()) desc = e.masks.join(QLatin1Char(';'));
        out << desc + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

FileDialogResult RunFileDialog(const FileDialogOptions& o, bool save) {
    QFileDialog dlg(DialogParent());
    // FitFileDialog looks for the widgets of Qt's own dialog, which a native one would not have.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(o.title.isEmpty()
                           ? (save ? QCoreApplication::translate("PromptService", "Сохранить как")
                                   : QCoreApplication::translate("PromptService", "Открыть"))
                           : o.title);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save || !o.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !o.confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QList<FilterEntry> entries = ParseFilter(o.filter);
    const QStringList names = QtNameFilters(entries);
    if (!names.isEmpty()) {
        dlg.setNameFilters(names);
        // Filter numbers start at 1, Qt's list at 0. With two filters, 5 is clamped to 2 and picks
        // names[1], and 0 picks names[0]. The clamp needs a non-empty list to have a valid range.
        const int idx = std::clamp(o.filterIndex, 1, int(names.size())) - 1;
        dlg.selectNameFilter(names[idx]);
    }
    if (!o.defaultExt.isEmpty()) dlg.setDefaultSuffix(o.defaultExt);
    QString dir = o.initialDir;
    if (dir.isEmpty() && !o.fileName.isEmpty()) {
        const QFileInfo fi(o.fileName);
        // A bare name such as "a.txt" says nothing of a folder; absolutePath() would place it in
        // the current folder and so hide the last folder used, which is tried next.
        if (fi.isAbsolute() || o.fileName.contains(QLatin1Char('/'))) dir = fi.absolutePath();
    }
    if (dir.isEmpty()) dir = LastFolder();
    if (dir.isEmpty()) dir = QDir::currentPath();
    dlg.setDirectory(dir);
    // Only the name part is preset, so a given initialDir wins over a folder contained in
    // fileName.
    if (!o.fileName.isEmpty()) dlg.selectFile(QFileInfo(o.fileName).fileName());
    FitFileDialog(dlg);
    if (o.customize) o.customize(dlg);

    FileDialogResult r;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return r;
    r.accepted = true;
    r.fileName = QFileInfo(dlg.selectedFiles().first()).absoluteFilePath();
    LastFolder() = QFileInfo(r.fileName).absolutePath();
    // Back to a 1-based number: position 0 gives 1. Without a match, as when no filters were set,
    // the requested number is returned, raised to at least 1.
    const int sel = int(names.indexOf(dlg.selectedNameFilter()));
    r.filterIndex = sel >= 0 ? sel + 1 : std::max(1, o.filterIndex);
    return r;
}

}  // namespace

void FitFileDialog(QFileDialog& dialog) {
    constexpr int kPlaces = 180;  // the width of the places pane
    // Grows the dialog but never shrinks it: 1000 x 500 becomes 1000 x 560.
    dialog.resize(dialog.size().expandedTo(QSize(920, 560)));
    // The parts of Qt's own dialog by the names its form gives them.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* h = view->header();
        h->setStretchLastSection(false);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < h->count(); ++c)
            h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    // Uses the width left by the resize above: at 920 the panes are given 180 and 740.
    if (auto* split = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        split->setSizes({kPlaces, dialog.width() - kPlaces});
}

QList<FilterEntry> ParseFilter(const QString& filter) {
    QList<FilterEntry> out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes the parts in pairs: "Text|*.txt|Any|*.*" gives two entries. A last description without
    // a mask part is dropped, and an empty string, which splits into one part, gives no entries.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e;
        e.description = parts[i];
        for (const QString& m : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            e.masks << m.trimmed();
        if (e.masks.isEmpty()) e.masks << QStringLiteral("*");
        out << e;
    }
    return out;
}

// Judges by the suffix after the last dot, so "v1.2" counts as having one and stays as it is. With
// "txt" or ".txt" as the default, both "plot" and "plot." become "plot.txt".
QString ApplyDefaultExtension(const QString& fileName, const QString& defaultExt) {
    if (defaultExt.isEmpty() || fileName.isEmpty()) return fileName;
    if (!QFileInfo(fileName).suffix().isEmpty()) return fileName;
    QString ext = defaultExt;
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    return fileName.endsWith(QLatin1Char('.')) ? fileName + ext : fileName + QLatin1Char('.') + ext;
}

bool PromptService::AskYesNo(const QString& text, MsgKind kind, Answer defaultButton) {
    return Question(kind, text, ButtonsYesNo, defaultButton, QString()) == Answer::Yes;
}

bool PromptService::AskOkCancel(const QString& text, MsgKind kind, Answer defaultButton) {
    return Question(kind, text, ButtonsOkCancel, defaultButton, QString()) == Answer::Ok;
}

Answer PromptService::AskYesNoCancel(const QString& text, MsgKind kind) {
    return Question(kind, text, ButtonsYesNoCancel, Answer::Yes, QString());
}

PromptService& Prompts() {
    PromptService* s = Installed();
    return s ? *s : QtService();
}

// The result is null when the Qt service was in use, and passing it back restores that state.
// `service` must stay alive while installed, since only the pointer is stored.
PromptService* InstallPrompts(PromptService* service) {
    PromptService* previous = Installed();
    Installed() = service;
    return previous;
}

// ---- Qt implementation ---------------------------------------------------------------

static QMessageBox::Icon IconOf(MsgKind kind) {
    switch (kind) {
        case MsgKind::Information:
            return QMessageBox::Information;
        case MsgKind::Warning:
            return QMessageBox::Warning;
        case MsgKind::Error:
            return QMessageBox::Critical;
        case MsgKind::Confirmation:
            return QMessageBox::Question;
        case MsgKind::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

// A short message's box is as narrow as its text, and the window manager cut its title
// ("Diffrac… rofiles" over "Close without saving?"): the box is made wide enough for the
// title in a bold face beside the frame's three buttons.
static void WidenToTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
    // An invisible item of no height in a new last row, spanning all columns, forces the minimum
    // width; a bold title 200 pixels wide asks for 320. The grid takes ownership of the item.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void QtPromptService::Message(MsgKind kind, const QString& text, const QString& title) {
    QMessageBox box(IconOf(kind), TitleOr(title), text, QMessageBox::Ok, DialogParent());
    WidenToTitle(box);
    box.exec();
}

Answer QtPromptService::Question(MsgKind kind, const QString& text, Buttons buttons,
                                 Answer defaultButton, const QString& title) {
    QMessageBox box(IconOf(kind), TitleOr(title), text, QMessageBox::NoButton, DialogParent());
    struct Map {
        Answer a;
        QMessageBox::StandardButton b;
    };
    const Map map[] = {{Answer::Yes, QMessageBox::Yes},
                       {Answer::No, QMessageBox::No},
                       {Answer::Ok, QMessageBox::Ok},
                       {Answer::Cancel, QMessageBox::Cancel}};
    // Each Answer is its own bit: ButtonsOkCancel is 4 | 8 = 12, so 12 & 1 and 12 & 2 are 0 and
    // just OK and Cancel are added. A defaultButton that is not in the set leaves the choice of
    // default to Qt.
    for (const Map& m : map)
        if (buttons & int(m.a)) {
            QPushButton* b = box.addButton(m.b);
            if (m.a == defaultButton) box.setDefaultButton(b);
        }
    WidenToTitle(box);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Map& m : map)
        if (m.b == clicked) return m.a;
    // Closed with Esc or the window button: the negative answer.
    if (buttons & int(Answer::Cancel)) return Answer::Cancel;
    return (buttons & int(Answer::No)) ? Answer::No : Answer::Cancel;
}

FileDialogResult QtPromptService::OpenFileName(const FileDialogOptions& options) {
    return RunFileDialog(options, false);
}

FileDialogResult QtPromptService::SaveFileName(const FileDialogOptions& options) {
    return RunFileDialog(options, true);
}

bool QtPromptService::PickColor(QColor& color, const QString& title) {
    const QColor c =
        QColorDialog::getColor(color, DialogParent(), title, QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return false;
    color = c;
    return true;
}

bool QtPromptService::ChoosePrinter(QPrinter& printer, const QString& title) {
    QPrintDialog dlg(&printer, DialogParent());
    if (!title.isEmpty()) dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted;
}

bool QtPromptService::InputText(const QString& title, const QString& label, QString& value) {
    bool ok = false;
    const QString s =
        QInputDialog::getText(DialogParent(), TitleOr(title), label, QLineEdit::Normal, value, &ok);
    if (ok) value = s;
    return ok;
}

bool QtPromptService::OpenExternal(const QString& fileName) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

QStringList QtPromptService::OpenFileNames(const FileDialogOptions& options) {
    QStringList files;
    FileDialogOptions o = options;
    o.mustExist = true;
    // RunFileDialog returns a single name, so the full selection is collected from the signal sent
    // on acceptance. `files` outlives the dialog, which keeps the captured reference valid. The
    // caller's own callback runs last and can still adjust the dialog.
    o.customize = [&](QFileDialog& dialog) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
        QObject::connect(&dialog, &QFileDialog::filesSelected,
                         [&files](const QStringList& chosen) { files = chosen; });
        if (options.customize) options.customize(dialog);
    };
    if (!RunFileDialog(o, false).accepted) return {};
    for (QString& f : files) f = QFileInfo(f).absoluteFilePath();
    return files;
}

// Keeps apart from the last folder of the file dialogs: it neither starts there nor updates it.
QString QtPromptService::ChooseFolder(const QString& title, const QString& initialDir) {
    QFileDialog dlg(DialogParent(), TitleOr(title),
                    initialDir.isEmpty() ? QDir::currentPath() : initialDir);
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    FitFileDialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return QFileInfo(dlg.selectedFiles().first()).absoluteFilePath();
}

QStringList PromptService::OpenFileNames(const FileDialogOptions& options) {
    const FileDialogResult r = OpenFileName(options);
    return r.accepted ? QStringList{r.fileName} : QStringList{};
}

QString PromptService::ChooseFolder(const QString& title, const QString& initialDir) {
    FileDialogOptions o;
    o.title = title;
    o.initialDir = initialDir;
    const FileDialogResult r = OpenFileName(o);
    return r.accepted ? QFileInfo(r.fileName).absolutePath() : QString();
}

// ---- errors ----------------------------------------------------------------------------

void ReportException(const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    if (text.isEmpty()) text = QCoreApplication::translate("PromptService", "Ошибка");
    Prompts().Message(MsgKind::Error, text, QString());
}

void ReportUnknownException() {
    Prompts().Message(MsgKind::Error, QCoreApplication::translate("PromptService", "Ошибка"),
                      QString());
}

// Catches std::exception first, for its text, then whatever else `f` throws. What `f` changed
// before throwing stays changed. An empty `f` raises std::bad_function_call and is reported like
// the others.
bool RunGuarded(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportUnknownException();
    }
    return false;
}

}  // namespace rpgui
