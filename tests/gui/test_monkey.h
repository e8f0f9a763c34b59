#pragma once
// The monkey test: every window the main window can open — through every command of its
// table and through every kind of document file — on a source array with no points, one
// point and two points, and every action and button of each window run once, with file,
// question, colour and printer dialogs answered and modal forms worked in their turn.
// Nothing may crash, and a failure must reach the user as a message of the program (an
// rp::Error), not as an exception of another kind or a text of the C++ library.
//
// The windows are found at run time (the command table, the document registry, the actions
// and buttons of each window), so windows added later are walked without edits here. The
// parts are the test functions of test_monkey.cpp; each runs as a test of its own
// (`test_monkey PART`), so they run side by side and each stays within the time limit.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>

#include "app/CommandWiring.h"
#include "core/common/Error.h"
#include "core/files/TextFormats.h"
#include "core/formats/ProfileFormats.h"
#include "gui/shell/Application.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/uKVFormCommon.h"

namespace monkey {

// ---- what went wrong ----------------------------------------------------------------------

inline QStringList& Findings() {
    static QStringList f;
    return f;
}
// The step being run, named in the findings.
inline QString& Where() {
    static QString w;
    return w;
}
inline void Finding(const QString& what) {
    const QString line = Where() + ": " + what;
    if (!Findings().contains(line)) Findings() << line;
    qWarning("monkey: %s", qPrintable(line));
}
// What the walk did: windows walked, actions run, buttons clicked, messages shown.
struct Counts {
    QStringList windows;
    int actions = 0, buttons = 0, messages = 0, modal = 0;
};
inline Counts& Done() {
    static Counts c;
    return c;
}
// Dialogs a window ran itself instead of through the prompt service (closed by the watchdog;
// reported, not failed: they block a real user no more than the service's dialogs do).
inline QStringList& OwnDialogs() {
    static QStringList d;
    return d;
}

// Texts that come from the C++ library rather than from a check of the program: a failure
// that reaches the user so is a fault.
inline bool LibraryText(const QString& t) {
    static const char* const marks[] = {"std::",
                                        "vector::",
                                        "basic_string",
                                        "_M_",
                                        "bad_alloc",
                                        "stoi",
                                        "stod",
                                        "stoll",
                                        "map::at",
                                        "bad_function_call",
                                        "bad_cast",
                                        "out_of_range",
                                        "invalid_argument",
                                        "length_error"};
    for (const char* m : marks)
        if (t.contains(QLatin1String(m))) return true;
    return t == QStringLiteral("Ошибка");  // an exception that was no std::exception at all
}

// Runs `f`; an rp::Error is a failure reported to the user (shown in the error box, as the
// program's event loop does); any other exception is a finding.
struct SlowStep {
    qint64 ms;
    QString where;
};
inline QList<SlowStep>& Slowest() {
    static QList<SlowStep> s;
    return s;
}
inline void Guard(const std::function<void()>& f) {
    QElapsedTimer timer;
    timer.start();
    struct Note {
        QElapsedTimer& t;
        ~Note() {
            const qint64 ms = t.elapsed();
            if (ms < 50) return;
            Slowest() << SlowStep{ms, Where()};
            std::sort(Slowest().begin(), Slowest().end(),
                      [](const SlowStep& a, const SlowStep& b) { return a.ms > b.ms; });
            if (Slowest().size() > 12) Slowest().removeLast();
        }
    } note{timer};
    try {
        f();
    } catch (const rp::Error& e) {
        rpgui::ReportException(e);
    } catch (const std::exception& e) {
        Finding(QStringLiteral("an exception of type %1 escaped: %2")
                    .arg(QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())));
    } catch (...) {
        Finding(QStringLiteral("an exception that is no std::exception escaped"));
    }
}

// The application of the test: as the program's, an exception that escapes an event handler
// is shown in the error box; one that is no rp::Error is also a finding.
class Application : public rpgui::TApplication {
  public:
    using TApplication::TApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool result = false;
        Guard([&] { result = QApplication::notify(receiver, event); });
        return result;
    }
};

// ---- files the dialogs choose ------------------------------------------------------------

// Files of every kind the windows open, made for the number of points of the run, in a
// scratch folder; open dialogs choose among them by the dialog's filter.
class Fixtures {
  public:
    explicit Fixtures(int points) {
        rp::TKV_GetXYBuffer a("Профиль");
        for (int i = 0; i < points; ++i) a.AddXY(30 + 0.5 * i, 100 + 50 * i);
        for (const char* ext :
             {"da3", "da2", "da1", "s2d", "txt", "dat", "tf1", "tf2", "tf3", "tx5", "frm"}) {
            const QString name = Path(QStringLiteral("profile.") + ext);
            // A writer that cannot store so few points leaves the kind without a file (the
            // open then reports the missing file).
            try {
                rp::SaveByExtension(a, name.toStdString());
            } catch (const rp::Error&) {
            }
        }
        Copy(QStringLiteral(RPROFILE_TEST_DATA "/text/complete.drn"), "profile.drn");
        Copy(QStringLiteral(RPROFILE_TEST_DATA "/../../data/system/lineall.dbf"), "lines.dbf");
        // The line table the program finds in the current folder (the run starts there, so
        // the table shipped in the source tree is never edited).
        QDir(FDir.path()).mkdir(QStringLiteral("system"));
        Copy(QStringLiteral(RPROFILE_TEST_DATA "/../../data/system/lineall.dbf"),
             "system/lineall.dbf");
        Copy(QStringLiteral(RPROFILE_TEST_DATA "/../../fuzz/seeds/fuzz_kvp/model.kvp"),
             "model.kvp");
        QFile tf4(Path("table.tf4"));
        if (tf4.open(QIODevice::WriteOnly))
            tf4.write(points == 0 ? "Таблица" : "Таблица\r\n 1 31.7 0.25 1200\r\n 2 45.4 0.3 800");
        tf4.close();
        QFile prt(Path("protocol.prt"));
        if (prt.open(QIODevice::WriteOnly)) prt.write("Протокол\r\n");
        prt.close();
        // A small picture of a curve (empty and one-pixel pictures for the small runs).
        const int w = points == 0 ? 1 : points == 1 ? 2 : 40;
        QImage img(w, w, QImage::Format_RGB32);
        img.fill(Qt::white);
        if (points > 1) {
            QPainter p(&img);
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(2, 35, 20, 5);
            p.drawLine(20, 5, 38, 35);
        }
        for (const char* ext : {"png", "bmp", "jpg", "tif"})
            img.save(Path(QStringLiteral("picture.") + ext));
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Dir() const { return FDir.path(); }
    // An existing file for one of the masks ("*.da3"), or none.
    QString ForMask(const QString& mask) const {
        const QString ext = QFileInfo(mask).suffix().toLower();
        if (ext.isEmpty() || ext.contains(QLatin1Char('*'))) return {};
        const QStringList found =
            QDir(FDir.path()).entryList({QStringLiteral("*.") + ext}, QDir::Files);
        return found.isEmpty() ? QString() : FDir.filePath(found.first());
    }

  private:
    void Copy(const QString& from, const char* to) {
        QFile::remove(Path(QString::fromLatin1(to)));
        QFile::copy(from, Path(QString::fromLatin1(to)));
        QFile::setPermissions(Path(QString::fromLatin1(to)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser);
    }
    QTemporaryDir FDir;
};

// ---- the dialogs -------------------------------------------------------------------------

// Answers every prompt so that as much of each window runs as possible: questions with their
// positive answer (within a bound, so a loop that keeps asking ends), open dialogs with a
// fixture the filter offers (else a missing file, so the error path runs), save dialogs with
// a new file of the selected kind, colours with red, text with "1"; printers are refused and
// external programs are not started. Every message is checked for library texts.
class Prompts : public rpgui::PromptService {
  public:
    explicit Prompts(const Fixtures& f) : FFixtures(f) { FPrevious = rpgui::InstallPrompts(this); }
    ~Prompts() override { rpgui::InstallPrompts(FPrevious); }
    void NewStep() { FQuestions = 0; }

    void Message(rpgui::MsgKind, const QString& text, const QString&) override {
        ++Done().messages;
        // RP_MONKEY_LOG=file collects every message with its step, for reading them over.
        static const QString log = qEnvironmentVariable("RP_MONKEY_LOG");
        if (!log.isEmpty()) {
            QFile f(log);
            if (f.open(QIODevice::Append)) f.write((Where() + " ⇒ " + text + "\n").toUtf8());
        }
        if (text.trimmed().isEmpty()) Finding(QStringLiteral("a message without text"));
        if (LibraryText(text)) Finding(QStringLiteral("a message with a library text: ") + text);
    }
    rpgui::Answer Question(rpgui::MsgKind, const QString& text, rpgui::Buttons buttons,
                           rpgui::Answer, const QString&) override {
        if (LibraryText(text)) Finding(QStringLiteral("a question with a library text: ") + text);
        static const rpgui::Answer positive[] = {rpgui::Answer::Yes, rpgui::Answer::Ok};
        static const rpgui::Answer negative[] = {rpgui::Answer::Cancel, rpgui::Answer::No};
        for (rpgui::Answer a : ++FQuestions <= 20 ? positive : negative)
            if (buttons & int(a)) return a;
        return rpgui::Answer(buttons & -buttons);
    }
    rpgui::FileDialogResult OpenFileName(const rpgui::FileDialogOptions& o) override {
        rpgui::FileDialogResult r;
        r.accepted = true;
        const QList<rpgui::FilterEntry> entries = rpgui::ParseFilter(o.filter);
        const int selected = std::clamp(o.filterIndex, 1, std::max(1, int(entries.size())));
        r.filterIndex = selected;
        // The selected entry first, then the others.
        for (int k = 0; k < int(entries.size()) && r.fileName.isEmpty(); ++k) {
            const int e = (selected - 1 + k) % int(entries.size());
            for (const QString& m : entries[e].masks)
                if (QString f = FFixtures.ForMask(m); !f.isEmpty()) {
                    r.fileName = f;
                    r.filterIndex = e + 1;
                    break;
                }
        }
        if (r.fileName.isEmpty()) {
            const QString ext = o.defaultExt.isEmpty() ? QStringLiteral("dat") : o.defaultExt;
            r.fileName = FFixtures.Path(QStringLiteral("missing.") + ext.section('.', -1));
        }
        return r;
    }
    rpgui::FileDialogResult SaveFileName(const rpgui::FileDialogOptions& o) override {
        rpgui::FileDialogResult r;
        r.accepted = true;
        const QList<rpgui::FilterEntry> entries = rpgui::ParseFilter(o.filter);
        r.filterIndex = std::clamp(o.filterIndex, 1, std::max(1, int(entries.size())));
        QString ext = o.defaultExt.section('.', -1);
        if (!entries.isEmpty()) {
            const QString s = QFileInfo(entries[r.filterIndex - 1].masks.value(0)).suffix();
            if (!s.isEmpty() && !s.contains(QLatin1Char('*'))) ext = s;
        }
        if (ext.isEmpty() || ext.contains(QLatin1Char('*'))) ext = QStringLiteral("txt");
        r.fileName = FFixtures.Path(QStringLiteral("saved-%1.%2").arg(++FSaves).arg(ext));
        return r;
    }
    bool PickColor(QColor& color, const QString&) override {
        color = Qt::red;
        return true;
    }
    bool ChoosePrinter(QPrinter&, const QString&) override { return false; }
    bool InputText(const QString&, const QString&, QString& value) override {
        value = QStringLiteral("1");
        return true;
    }
    bool OpenExternal(const QString&) override { return true; }

  private:
    const Fixtures& FFixtures;
    rpgui::PromptService* FPrevious = nullptr;
    int FQuestions = 0;
    int FSaves = 0;
};

// ---- the walk ----------------------------------------------------------------------------

// The actions of a window that run something (no separators, no submenu holders), in the
// order the window made them.
inline QList<QPointer<QAction>> ActionsOf(QWidget* w) {
    QList<QPointer<QAction>> out;
    QList<QAction*> all = w->actions();
    for (QAction* a : w->findChildren<QAction*>())
        if (!all.contains(a)) all << a;
    for (QAction* a : all)
        if (!a->isSeparator() && !a->menu()) out << a;
    return out;
}

// Buttons that are not the face of an action already run.
inline QList<QPointer<QAbstractButton>> ButtonsOf(QWidget* w) {
    QList<QPointer<QAbstractButton>> out;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction()) continue;
        if (b->objectName().startsWith(QLatin1String("qt_"))) continue;  // Qt's own parts
        out << b;
    }
    return out;
}

// Commands that print, copy or export what a window shows: run once in the walk, left out of
// the runs after each setting of the controls (they read no control).
inline bool Outputs(QAction* a) {
    const QString t = a->text().remove(QLatin1Char('&')).toLower();
    for (const char* m : {"печат", "print", "clipboard", "word", "excel", "wmf", "emf", "bmp"})
        if (t.contains(QString::fromUtf8(m))) return true;
    return false;
}

// Commands that close their window (left out where a walk goes on in the same window).
inline bool Closes(QAction* a) {
    const QString t = a->text().remove(QLatin1Char('&')).toLower();
    return t.contains(QStringLiteral("закрыть")) || t.contains(QStringLiteral("выход")) ||
           t.contains(QLatin1String("close")) || t.contains(QLatin1String("exit")) ||
           a->shortcut() == QKeySequence(QKeySequence::Close);
}

inline QString TitleOf(QWidget* w) {
    const QString t = w->windowTitle();
    return QString::fromLatin1(w->metaObject()->className()) +
           (t.isEmpty() ? QString() : " «" + t + "»");
}

inline QString Plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

// A dialog a window runs itself (not a form of the program): noted and closed.
inline void CloseOwnDialog(QWidget* m) {
    if (!m || qobject_cast<rpgui::TKVFormCommon*>(m)) return;
    const QString d = Where() + ": " + TitleOf(m);
    if (!OwnDialogs().contains(d)) OwnDialogs() << d;
    if (auto* dlg = qobject_cast<QDialog*>(m))
        QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(m, "close", Qt::QueuedConnection);
}

class DialogCloser : public QObject {
  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && qobject_cast<QDialog*>(w) && w->isModal()) CloseOwnDialog(w);
            if (qobject_cast<QMenu*>(w))
                QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
        }
        return false;
    }
};

// The source window: one array of the run's points, the input of every processing command.
class TSourceWindow : public rpgui::TKVFormCommon {
  public:
    explicit TSourceWindow(int points) : XY("Массив данных") {
        setWindowTitle(QStringLiteral("Источник"));
        XY.Name = "KV_XY";
        for (int i = 0; i < points; ++i) XY.AddXY(30 + 0.5 * i, 100 + 50 * i);
        RegisterArray(&XY);
        resize(400, 300);
    }
    rp::TKV_GetXYBuffer XY;
};

enum class Source { NoWindow = -1, NoPoints = 0, OnePoint = 1, TwoPoints = 2 };

class Runner {
  public:
    explicit Runner(Source source)
        : FSource(source), FFixtures(std::max(0, int(source))), FPrompts(FFixtures) {
        Where() = QStringLiteral("start-up");
        FPreviousDir = QDir::currentPath();
        QDir::setCurrent(FFixtures.Dir());
        rpgui::WireProgramCommands();
        FMain = rpgui::StartUp();
        FMain->resize(1400, 900);
        FMain->show();
        // The selection dialog has tests of its own: here the source array is chosen at once,
        // with the copy modes in turn.
        FPreviousSelector = rpgui::GetArraySelector();
        rpgui::SetArraySelector([this](const QString&, rpgui::TKVFormCommon*, bool wholeOnly,
                                       rp::TKV_GetXY*& array, QString& caption, int& mode) {
            if (!FSourceWindow) return 2;
            array = &FSourceWindow->XY;
            caption = QStringLiteral("Источник");
            mode = wholeOnly ? 0 : (FModes++ % 3);
            return 1;
        });
        FPreviousModal = rpgui::TKVFormCommon::InstallModalRunner(
            [this](rpgui::TKVFormCommon& f) { return RunModal(f); });
        // Dialogs a window runs itself and menus it pops up are closed as soon as they show,
        // so nothing blocks (the timer catches what the filter misses).
        qApp->installEventFilter(&FCloser);
        FWatchdog.setInterval(50);
        QObject::connect(&FWatchdog, &QTimer::timeout, [] {
            if (QWidget* p = QApplication::activePopupWidget()) p->close();
            if (QWidget* m = QApplication::activeModalWidget()) CloseOwnDialog(m);
        });
        FWatchdog.start();
    }
    ~Runner() {
        FWatchdog.stop();
        qApp->removeEventFilter(&FCloser);
        CloseAllBut({});
        rpgui::TKVFormCommon::InstallModalRunner(FPreviousModal);
        rpgui::SetArraySelector(FPreviousSelector);
        rpgui::ShutDown();
        QDir::setCurrent(FPreviousDir);
    }

    rpgui::TMainForm* Main() const { return FMain; }
    const Fixtures& Files() const { return FFixtures; }

    // Every command of the main window, then every window it opened.
    void WalkCommands() {
        for (const QString& name : FMain->ActionNames()) {
            if (name == QLatin1String("AExit")) continue;  // ends the run (the shell tests it)
            ResetSource();
            RunCommandAndWalk(name);
        }
    }

    // Every document kind the main window opens by extension, from a file of the run's
    // points, and a text window.
    void WalkDocuments() {
        QStringList exts;
        for (const auto& d : rpgui::ProgramCommands().Documents()) exts << d.first.toLower();
        exts << QStringLiteral(".txt");
        for (const QString& ext : exts) {
            ResetSource();
            const QString file = FFixtures.Path(QStringLiteral("profile") + ext);
            Where() = QStringLiteral("open %1").arg(QFileInfo(file).fileName());
            auto open = [this, file]() -> QWidget* {
                rpgui::TKVFormCommon* w = nullptr;
                Guard([&] { w = FMain->LoadFile(file); });
                return w;
            };
            const QList<QWidget*> before = Windows();
            QWidget* w = open();
            QCoreApplication::processEvents();
            if (w) Walk(w, open);
            CloseAllBut(before);
        }
    }

  private:
    // ---- windows ----
    QList<QWidget*> Windows() const {
        QList<QWidget*> out;
        for (rpgui::TKVFormCommon* f : FMain->ChildForms()) out << f;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != FMain && t->isVisible() && !qobject_cast<QMenu*>(t) && !out.contains(t))
                out << t;
        return out;
    }
    void CloseAllBut(const QList<QWidget*>& keep) {
        for (int round = 0; round < 3; ++round) {
            for (QMdiSubWindow* s : FMain->MdiArea()->subWindowList())
                if (!keep.contains(s->widget())) {
                    Guard([&] { s->close(); });
                    if (FMain->MdiArea()->subWindowList().contains(s)) delete s;
                }
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t != FMain && t->isVisible() && !keep.contains(t)) Guard([&] { t->close(); });
            QCoreApplication::processEvents();
        }
    }
    void ResetSource() {
        if (FSource == Source::NoWindow) return;
        if (FSourceWindow && FSourceWindow->XY.Count() == int(FSource)) {
            FMain->ActivateChild(FSourceWindow);
            return;
        }
        delete FSourceWindow;  // changed by a command: a fresh one
        FSourceWindow = new TSourceWindow(int(FSource));
        FMain->AddChild(FSourceWindow);
    }
    QList<QWidget*> Kept() const {
        QList<QWidget*> k;
        if (FSourceWindow) k << FSourceWindow.data();
        return k;
    }

    void RunCommandAndWalk(const QString& name) {
        QAction* a = FMain->Action(name);
        Where() = QStringLiteral("command %1 «%2»").arg(name, a ? Plain(a->text()) : QString());
        FPrompts.NewStep();
        auto open = [this, name]() -> QWidget* {
            const QList<QWidget*> before = Windows();
            Guard([&] { FMain->Execute(name); });
            QCoreApplication::processEvents();
            for (QWidget* w : Windows())
                if (!before.contains(w)) return w;
            return nullptr;
        };
        const QList<QWidget*> before = Windows();
        open();
        const QString where = Where();
        // Every window the command opened (a command may open more than one).
        for (QWidget* w : Windows())
            if (!before.contains(w) && w != FSourceWindow) {
                const QString cls = QString::fromLatin1(w->metaObject()->className());
                Walk(w, [this, open, cls]() -> QWidget* {
                    QWidget* again = open();
                    return again && QString::fromLatin1(again->metaObject()->className()) == cls
                               ? again
                               : nullptr;
                });
                Where() = where;
            }
        QList<QWidget*> keep = Kept();
        CloseAllBut(keep);
    }

    // Runs every action and button of `w` once; a window that closes on the way is opened
    // again with `reopen` (once per step at most) and the walk goes on with the next one.
    void Walk(QWidget* w, const std::function<QWidget*()>& reopen, int depth = 0) {
        QPointer<QWidget> win = w;
        const QString base = Where() + " → " + TitleOf(w);
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (!Done().windows.contains(cls)) Done().windows << cls;
        const int actions = int(ActionsOf(w).size());
        for (int i = 0; i < actions; ++i) {
            if (!win && !(reopen && (win = reopen()))) return;
            const QList<QPointer<QAction>> list = ActionsOf(win);
            if (i >= list.size()) break;
            QAction* a = list[i];
            if (!a || !a->isEnabled()) continue;
            Where() =
                base + " / " + (Plain(a->text()).isEmpty() ? a->objectName() : Plain(a->text()));
            FPrompts.NewStep();
            FDepth = depth;
            ++Done().actions;
            Guard([&] { a->trigger(); });
            QCoreApplication::processEvents();
        }
        if (!win && !(reopen && (win = reopen()))) return;
        const int buttons = int(ButtonsOf(win).size());
        for (int i = 0; i < buttons; ++i) {
            if (!win && !(reopen && (win = reopen()))) return;
            const QList<QPointer<QAbstractButton>> list = ButtonsOf(win);
            if (i >= list.size()) break;
            QAbstractButton* b = list[i];
            if (!b || !b->isEnabled()) continue;
            Where() = base + " / button " +
                      (Plain(b->text()).isEmpty() ? b->objectName() : Plain(b->text()));
            FPrompts.NewStep();
            FDepth = depth;
            ++Done().buttons;
            Guard([&] { b->click(); });
            QCoreApplication::processEvents();
        }
        if (!win && !(reopen && (win = reopen()))) return;
        Controls(win, base, depth);
    }

    // Every choice of every combo box, the least and the largest value of every spin box, and
    // an empty, a non-numeric and a huge text in every edit, each followed by a press of every
    // push button of the window (the values are put back afterwards).
    void Controls(QPointer<QWidget>& win, const QString& base, int depth) {
        int budget = 800;  // presses per window
        auto press = [&](const QString& setting) {
            const QList<QPushButton*> buttons = win->findChildren<QPushButton*>();
            for (int i = 0; i < buttons.size() && i < 16 && budget > 0; ++i) {
                QPointer<QPushButton> b = buttons[i];
                if (!win) return;
                if (!b || !b->isEnabled()) continue;
                Where() = base + " / " + setting + ", button " + Plain(b->text());
                FPrompts.NewStep();
                FDepth = depth;
                --budget;
                ++Done().buttons;
                Guard([&] { b->click(); });
                QCoreApplication::processEvents();
            }
            // The window's commands too, but those that close it.
            const QList<QPointer<QAction>> actions = ActionsOf(win);
            for (int i = 0; i < actions.size() && i < 24 && budget > 0; ++i) {
                QPointer<QAction> a = actions[i];
                if (!win) return;
                if (!a || !a->isEnabled() || Closes(a) || Outputs(a)) continue;
                Where() = base + " / " + setting + ", " + Plain(a->text());
                FPrompts.NewStep();
                FDepth = depth;
                --budget;
                ++Done().actions;
                Guard([&] { a->trigger(); });
                QCoreApplication::processEvents();
            }
        };
        for (QPointer<QComboBox> c : win->findChildren<QComboBox*>()) {
            if (!c || !c->isEnabled() || c->count() < 2) continue;
            const int orig = c->currentIndex();
            for (int i = 0; i < c->count() && i < 12 && budget > 0; ++i) {
                if (!win || !c) return;
                if (i == orig) continue;
                Guard([&] { c->setCurrentIndex(i); });
                press(QStringLiteral("choice «%1»").arg(c->itemText(i)));
            }
            if (win && c) Guard([&] { c->setCurrentIndex(orig); });
        }
        for (QPointer<QAbstractSpinBox> sb : win->findChildren<QAbstractSpinBox*>()) {
            if (!win) return;
            if (!sb || !sb->isEnabled() || sb->isReadOnly()) continue;
            auto* is = qobject_cast<QSpinBox*>(sb.data());
            auto* ds = qobject_cast<QDoubleSpinBox*>(sb.data());
            if (!is && !ds) continue;
            const double orig = is ? is->value() : ds->value();
            for (const bool high : {false, true}) {
                if (!win || !sb || budget <= 0) break;
                Guard([&] {
                    if (is) is->setValue(high ? is->maximum() : is->minimum());
                    if (ds) ds->setValue(high ? ds->maximum() : ds->minimum());
                });
                press(QStringLiteral("%1 %2").arg(sb->objectName(),
                                                  high ? "at its largest" : "at its least"));
            }
            if (win && sb)
                Guard([&] {
                    if (is) is->setValue(int(orig));
                    if (ds) ds->setValue(orig);
                });
        }
        for (QPointer<QLineEdit> e : win->findChildren<QLineEdit*>()) {
            if (!win) return;
            if (!e || !e->isEnabled() || e->isReadOnly()) continue;
            if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ||
                qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            const QString orig = e->text();
            for (const char* t : {"", "x", "1e308"}) {
                if (!win || !e || budget <= 0) break;
                Guard([&] { e->setText(QString::fromLatin1(t)); });
                press(QStringLiteral("edit %1 = «%2»").arg(e->objectName(), QLatin1String(t)));
            }
            if (win && e) Guard([&] { e->setText(orig); });
        }
    }

    // A modal form (step dialogs, the About box, ...): its actions and buttons are run, then
    // it is accepted; forms it opens in turn are accepted at once.
    int RunModal(rpgui::TKVFormCommon& f) {
        if (FInModal) return rpgui::mrOk;
        FInModal = true;
        ++Done().modal;
        const QString where = Where();
        f.show();
        QCoreApplication::processEvents();
        Walk(&f, {}, 1);
        Where() = where;
        FInModal = false;
        if (f.ModalResult() != rpgui::mrNone) return f.ModalResult();
        return rpgui::mrOk;
    }

    Source FSource;
    Fixtures FFixtures;
    Prompts FPrompts;
    rpgui::TMainForm* FMain = nullptr;
    QPointer<TSourceWindow> FSourceWindow;
    rpgui::ArraySelector FPreviousSelector;
    rpgui::TKVFormCommon::ModalRunner FPreviousModal;
    QTimer FWatchdog;
    DialogCloser FCloser;
    QString FPreviousDir;
    int FModes = 0;
    int FDepth = 0;
    bool FInModal = false;
};

// The body of every part: fail with the list of findings.
inline void Report() {
    const Counts& c = Done();
    qInfo(
        "monkey: %d windows walked, %d actions run, %d buttons clicked, %d modal forms, "
        "%d messages shown\n  windows: %s",
        int(c.windows.size()), c.actions, c.buttons, c.modal, c.messages,
        qPrintable(c.windows.join(QStringLiteral(", "))));
    for (const SlowStep& st : Slowest())
        qInfo("monkey: slow step %lld ms: %s", st.ms, qPrintable(st.where));
    if (!OwnDialogs().isEmpty())
        qInfo("monkey: dialogs run outside the prompt service (closed by the test):\n  %s",
              qPrintable(OwnDialogs().join(QStringLiteral("\n  "))));
    QVERIFY2(Findings().isEmpty(), qPrintable(Findings().join(QLatin1Char('\n'))));
}

// main() of the monkey test: the program's own application class, a Russian locale, no scanners
// (an empty SANE configuration), and folders of its own for the caches and settings (the
// exports go there, not into the user's folders, and parts running side by side do not
// meet).
#define RP_MONKEY_MAIN(TestClass)                                                             \
    int main(int argc, char** argv) {                                                         \
        QTemporaryDir home;                                                                   \
        for (const char* v : {"SANE_CONFIG_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",         \
                              "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {                          \
            const QString d = home.filePath(QString::fromLatin1(v));                          \
            QDir().mkpath(d);                                                                 \
            QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); \
            qputenv(v, d.toLocal8Bit());                                                      \
        }                                                                                     \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                          \
        monkey::Application app(argc, argv);                                                  \
        rpgui::InitApplication(app);                                                          \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));                      \
        TestClass t;                                                                          \
        return QTest::qExec(&t, argc, argv);                                                  \
    }

}  // namespace monkey
