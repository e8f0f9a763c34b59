// Every window of the program on a real powder pattern, in a main window of 1280 × 800 and
// of 1920 × 1080: each child window opens inside the work area, each dialog over the main
// window below its menu. With RPROFILE_SCREENSHOT_DIR set, a picture of each is written there
// (<window>_<width>x<height>.png) for looking at them. Once more in English
// (<window>_en_1280x800.png): no window then shows a Russian word of the program's own.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "UserTexts.h"
#include "core/common/FileUtil.h"
#include "core/files/TextFormats.h"
#include "core/files/max2data.h"
#include "gui/preprocessing/USelectCalc.h"
#include "gui/preprocessing/Ukv_StandartCalc.h"
#include "gui/shell/Frame.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/QtText.h"
#include "gui/shell/USelectData.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/windows/Uimport.h"

using namespace rpgui;

namespace {

// Walks one main window through its document, processing and utility windows and then its dialogs,
// checking where each one lands. Child checks the window that is active after a command, while
// Modal queues a script first and then runs the command that opens the dialog. Both end in Save,
// which lets pending events finish and writes a picture only when a folder was given. The pattern
// is read once in initTestCase and shared by the two size rows.
const char* const kPattern = "/usr/share/fityk/samples/SiC_Zn.dat";

}  // namespace

class TestScreenshots : public MainWindowTest {
    Q_OBJECT
  public:
    TestScreenshots() : MainWindowTest(1280, 800) {}

  private:
    rp::TKV_GetXYBuffer FPattern;
    QString FShots;
    QSize FSize;
    bool FEnglish = false;
    QStringList FRussian;  // in English: "window: text" of every Russian text shown

    void Save(QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        if (FEnglish) LookForRussian(w, name);
        if (FShots.isEmpty()) return;
        const QString file = QDir(FShots).filePath(QStringLiteral("%1%2_%3x%4.png")
                                                       .arg(name, FEnglish ? "_en" : "")
                                                       .arg(FSize.width())
                                                       .arg(FSize.height()));
        QVERIFY(w->grab().save(file));
    }
    // The texts a user reads on `w`: its controls, the main menu, the charts' titles and
    // axes, the tables' headings and cells.
    static QStringList ShownTexts(QWidget* w) {
        QStringList texts = UserTexts(w, true);
        if (auto* m = qobject_cast<QMainWindow*>(w)) {
            QList<QMenu*> menus;
            for (QAction* a : m->menuBar()->actions())
                if (a->menu() && a->isVisible()) menus << a->menu();
            texts << MenuTexts(menus);
        }
        for (const TKVChart* c : w->findChildren<TKVChart*>())
            if (c->isVisible()) texts << c->Title() << c->BottomTitle() << c->LeftTitle();
        for (const QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
            if (!v->isVisible() || !v->model()) continue;
            const QAbstractItemModel& m = *v->model();
            for (int c = 0; c < m.columnCount(); ++c) {
                texts << m.headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < m.rowCount(); ++r) texts << m.index(r, c).data().toString();
            }
        }
        return texts;
    }
    void LookForRussian(QWidget* w, const QString& name) {
        // Cyrillic letters, and the numero sign "№" of Russian typography ("No." in English).
        static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}\\x{2116}]"));
        // Found under the same words in either language; a file's own text.
        static const QStringList kept = {"Язык / Language", "Русский", "Образец SiC + Zn"};
        for (const QString& t : ShownTexts(w)) {
            bool own = false;
            for (const QString& k : kept) own = own || t.contains(k);
            if (!own && t.contains(cyrillic)) FRussian << name + QStringLiteral(": ") + t;
        }
    }
    // The active child window lies inside the work area and names a help page that is there;
    // the main window's picture is saved.
    void Child(const QString& name) {
        QMdiSubWindow* sub = main->MdiArea()->currentSubWindow();
        QVERIFY2(sub, qPrintable(name));
        const QRect area = main->MdiArea()->viewport()->rect();
        QVERIFY2(area.contains(sub->geometry()), qPrintable(name));
        const QString page = main->ActiveChild()->HelpPage();
        QFile file(DocDir() + QLatin1Char('/') + page.section(QLatin1Char('#'), 0, 0));
        QVERIFY2(!page.isEmpty() && file.open(QIODevice::ReadOnly), qPrintable(name + ": " + page));
        const QString anchor = page.section(QLatin1Char('#'), 1);
        QVERIFY2(anchor.isEmpty() || file.readAll().contains(("id=\"" + anchor + "\"").toUtf8()),
                 qPrintable(name + ": " + page));
        Save(main, name);
    }
    // A modal form shown by `open`: placed over the main window, inside its work area, saved.
    void Modal(const QString& name, const std::function<void()>& open) {
        ScriptedModal modal;
        bool shown = false;
        modal.Queue([&](TKVFormCommon& f) {
            f.PlaceOverOwner();
            f.show();
            QCoreApplication::processEvents();
            const QRect area(main->MdiArea()->mapToGlobal(QPoint(0, 0)), main->MdiArea()->size());
            shown = area.contains(f.frameGeometry()) || area.contains(f.geometry());
            Save(&f, name);
            return int(mrCancel);
        });
        open();
        QVERIFY2(shown, qPrintable(name));
    }

  private slots:
    void initTestCase() {
        // Skips before the base class sets anything up, since no later step can work without the
        // pattern.
        if (!QFile::exists(kPattern)) QSKIP("the fityk sample pattern is not installed");
        MainWindowTest::initTestCase();
        rp::ReadTXT(FPattern, rp::ReadWholeFile(kPattern), kPattern);
        FPattern.SetCaption("SiC_Zn");
        FShots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (!FShots.isEmpty()) QDir().mkpath(FShots);
        QDir::setCurrent(QStringLiteral(RPROFILE_DATA_DIR));  // system/lineall.dbf
    }

    void everyWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void everyWindow() {
        QFETCH(QSize, size);
        EveryWindow(size);
    }

    // The program started anew in English, every window opened again.
    void everyWindowInEnglish() {
        RestartIn(rp::TLanguage::English);
        FEnglish = true;
        EveryWindow(QSize(1280, 800));
        FEnglish = false;
        RestartIn(rp::TLanguage::Russian);
        FRussian.removeDuplicates();
        for (const QString& t : FRussian) qWarning("Russian in English: %s", qPrintable(t));
        QVERIFY2(FRussian.isEmpty(), "Russian texts in the English windows (listed above)");
    }

  private:
    void EveryWindow(QSize size) {
        FSize = size;
        main->resize(size);
        QCoreApplication::processEvents();

        // Document windows.
        const QString da3 = Path("SiC_Zn.da3"), da1 = Path("SiC_Zn.da1"), txt = Path("notes.txt");
        rp::SaveToDA3(FPattern, ToFileName(da3));
        rp::TKV_GetXYBuffer below60;  // what a .da1 header can place (2θ up to 65.535)
        FPattern.SetXMin(20);
        FPattern.SetXMax(60);
        below60.AddFragment(FPattern);
        rp::SaveToDA1(below60, ToFileName(da1));
        QFile t(txt);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("Образец SiC + Zn\r\n");
        t.close();
        for (const auto& [file, name] :
             {std::pair{da3, "data_da3"}, {da1, "data_da1"}, {txt, "text"}}) {
            QVERIFY(main->LoadFile(file));
            Child(QString::fromLatin1(name));
        }
        main->Execute(QStringLiteral("AImport"));
        if (auto* w = qobject_cast<TFImport*>(main->ActiveChild())) w->LoadFromFile(da3);
        Child("import");

        // The processing windows on the pattern.
        ChooseArray(FPattern);
        const struct {
            const char* command;
            const char* name;
        } onArray[] = {{"ACalcStnd", "standard"}, {"ACalcMaxOne", "single_max"},
                       {"ADiv", "decomposition"}, {"ADivKvorn", "division"},
                       {"ARadialRasp", "radial"}, {"AMif22", "mif22"},
                       {"AFur", "fourier"}};
        for (const auto& c : onArray) {
            main->Execute(QString::fromLatin1(c.command));
            Child(QString::fromLatin1(c.name));
        }
        const struct {
            const char* command;
            const char* name;
        } utilities[] = {{"AScanFoto", "digitize_plate"},
                         {"AScanLenta", "digitize_strip"},
                         {"AScanPicture", "digitize_picture"},
                         {"AModelProfile", "model"},
                         {"ACalc_DTeta", "calculator"},
                         {"Abd1", "line_table"},
                         {"ASeries", "series"}};
        for (const auto& c : utilities) {
            main->Execute(QString::fromLatin1(c.command));
            Child(QString::fromLatin1(c.name));
        }
        main->Execute(QStringLiteral("ActionCascade"));
        Child("cascade");

        // Dialogs: the array selection, the five step dialogs, About, the demonstration.
        Modal("select_array", [&] {
            rp::TKV_GetXY* a = nullptr;
            QString caption;
            int mode = 0;
            SelectArray(QCoreApplication::translate("Commands", "Выбор массива для обработки"),
                        main->ActiveChild(), false, a, caption, mode);
        });
        ChooseArray(FPattern, rp::cmWhole);
        main->Execute(QStringLiteral("ACalcStnd"));
        auto* standard = qobject_cast<Tf_Standart_calc*>(main->ActiveChild());
        QVERIFY(standard);
        const struct {
            const char* key;
            const char* name;
        } steps[] = {{"0", "step_background"},
                     {"1", "step_background_manual"},
                     {"2", "step_smoothing"},
                     {"4", "step_wavelet"},
                     {"3", "step_doublet"}};
        for (const auto& s : steps) {
            standard->OperationBox->SetComboText(QString::fromLatin1(s.key));
            Modal(QString::fromLatin1(s.name), [&] { standard->BBExec->click(); });
        }
        Modal("about", [&] { main->Execute(QStringLiteral("AAbout")); });
        Modal("demo_optimization", [&] { main->Execute(QStringLiteral("AModel1")); });
        prompts->Clear();
    }
};

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
