// The minimiser demonstration window: each method run from the window writes its protocol,
// a repeated run keeps the reduced step, and the notice of a missing target goes through the
// prompt service.
#include <QGroupBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "UserTexts.h"
#include "app/CommandWiring.h"
#include "gui/fitting/Unit1.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"

using rpgui::TFDemoOpti39;

namespace {

// An empty memo still gives one element, an empty string, because split never returns an empty
// list here. A trailing line break would add an extra element and upset the line counts checked
// below.
QStringList Lines(const TFDemoOpti39& w) {
    return w.Memo1->toPlainText().split(QLatin1Char('\n'));
}

// Value of "NAME=" in a protocol line (comma as the separator).
double Field(const QString& line, const QString& name) {
    // The two leading spaces and the "=" make the whole name match. For X1 in "  I=1  X1=4,00000"
    // the match is at 5, so the value starts at 5 + 2 + 3 = 10.
    int at = line.indexOf(QStringLiteral("  ") + name + QLatin1Char('='));
    // A missing field gives NAN, which fails every "<" comparison, so the tolerance checks fail
    // instead of passing by chance.
    if (at < 0) return NAN;
    QString rest = line.mid(at + name.size() + 3);
    return rest.section(QLatin1Char(' '), 0, 0)
        .replace(QLatin1Char(','), QLatin1Char('.'))
        .toDouble();
}

}  // namespace

// Each test builds its own window, so a step or protocol left by one test cannot reach the next.
// The tests click the real button and read the results back from the memo text.
class TestDemoOpti : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void textsAndTheDefaultMethod() {
        TFDemoOpti39 w;
        QCOMPARE(UserTexts(&w),
                 (QStringList{"window: Демонстрационный пример оптимизации",
                              "group: Метод оптимизации", "radio: Хука-Дживса",
                              "radio: Нелдера-Мида", "radio: Пауэла", "button: Расчет"}));
        QCOMPARE(w.ItemIndex(), 0);
    }

    void eachMethodWritesItsProtocol_data() {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<double>("tol");
        // The expected E values fit (X1-2)^2 + (X2-50)^2 + (X3+2)^4: here 4 + 2704 + 625 = 3333.
        const QString start =
            QStringLiteral("  I=1  X1=4,00000  X2=-2,00000  X3=3,00000  E=3333,000000");
        QTest::newRow("Hooke-Jeeves")
            << 0 << QStringLiteral("Метод оптимизации Хука-Дживса / равный шаг") << start << 1e-3;
        QTest::newRow("Nelder-Mead")
            << 1 << QStringLiteral("Метод оптимизации Нелдера-Мида / равный шаг") << start << 0.05;
        // Powell's first line already has X3 moved from 3 to -0.2, so E is 4 + 2704 + 1.8^4 =
        // 2718.4976.
        QTest::newRow("Powell") << 2 << QStringLiteral("Метод сопряженных направлений Пауэлла")
                                << QStringLiteral(
                                       "  I=1  X1=4,00000  X2=-2,00000  X3=-0,20000  E=2718,497600")
                                << 0.1;
    }
    void eachMethodWritesItsProtocol() {
        QFETCH(int, method);
        QFETCH(QString, caption);
        QFETCH(QString, firstLine);
        QFETCH(double, tol);
        TFDemoOpti39 w;
        w.show();
        w.SetItemIndex(method);
        QTest::mouseClick(w.BCalc, Qt::LeftButton);
        QStringList lines = Lines(w);
        QCOMPARE(QString::fromStdString(w.Current()->Caption), caption);
        QCOMPARE(lines.first(), caption);
        QCOMPARE(lines[1], firstLine);
        // The extra line is the caption.
        QCOMPARE(lines.size(), w.Current()->IterCount() + 1);  // one line per evaluation
        QCOMPARE(Field(lines.last(), QStringLiteral("I")), double(w.Current()->IterCount()));
        // The run ends near the minimum (2, 50, -2); the protocol shows its last evaluation.
        const QString& last = lines.last();
        QVERIFY2(std::fabs(Field(last, QStringLiteral("X1")) - 2) < tol, qPrintable(last));
        QVERIFY2(std::fabs(Field(last, QStringLiteral("X2")) - 50) < tol, qPrintable(last));
        // X3 gets a wider band because E is flat along it: an error of 0.3, the limit for Powell,
        // adds only 0.0081.
        QVERIFY2(std::fabs(Field(last, QStringLiteral("X3")) + 2) < 3 * tol, qPrintable(last));
        QVERIFY2(Field(last, QStringLiteral("E")) < 0.01, qPrintable(last));
    }

    void repeatedRunReplacesTheProtocolAndKeepsTheStep() {
        TFDemoOpti39 w;
        w.show();
        // No method is chosen, so both runs use index 0, Hooke-Jeeves.
        QTest::mouseClick(w.BCalc, Qt::LeftButton);
        QStringList first = Lines(w);
        QTest::mouseClick(w.BCalc, Qt::LeftButton);
        QStringList second = Lines(w);
        QCOMPARE(second.count(first.first()), 1);  // replaced, not appended
        QCOMPARE(second[1], first[1]);
        QVERIFY(second[2] != first[2]);  // the first probe uses the step the first run ended with
        // The kept step is small enough that the first probe leaves X1 below 4,01.
        QVERIFY(second[2].startsWith(QStringLiteral("  I=2  X1=4,00")));
        // That run does not converge and stops after the 1001st evaluation.
        QCOMPARE(w.OPTI.IterCount(), 1001);
        // 1001 evaluations and the caption.
        QCOMPARE(second.size(), 1002);

        // Powell ignores the step it was left with.
        w.SetItemIndex(2);
        w.opti108.SetUni_Step(0.001);
        QTest::mouseClick(w.BCalc, Qt::LeftButton);
        QCOMPARE(Lines(w)[1],
                 QStringLiteral("  I=1  X1=4,00000  X2=-2,00000  X3=-0,20000  E=2718,497600"));
    }

    void startUpCreatesItAndTheCommandShowsItModally() {
        ScriptedPrompts prompts;
        rpgui::WireProgramCommands();
        rpgui::TMainForm* main = rpgui::StartUp();
        auto* created = rpgui::FindCommonForm<TFDemoOpti39>();
        QVERIFY(created);
        QCOMPARE(rpgui::FDemoOpti39, created);
        QVERIFY(!created->isVisible());
        QCOMPARE(main->Action(QStringLiteral("AModel1"))->text(),
                 QStringLiteral("Методы оптимизации"));

        ScriptedModal modal;
        QStringList protocol;
        modal.Queue([&](rpgui::TKVFormCommon& f) {
            auto* w = qobject_cast<TFDemoOpti39*>(&f);
            // A window of another type leaves the protocol empty, and the check after Execute then
            // fails.
            if (!w) return int(rpgui::mrCancel);
            w->SetItemIndex(1);
            QTest::mouseClick(w->BCalc, Qt::LeftButton);
            protocol = Lines(*w);
            return int(rpgui::mrCancel);
        });
        main->Execute(QStringLiteral("AModel1"));
        QCOMPARE(modal.Shown(), QStringList{QStringLiteral("rpgui::TFDemoOpti39")});
        QVERIFY(!protocol.isEmpty());
        QCOMPARE(protocol.first(), QStringLiteral("Метод оптимизации Нелдера-Мида / равный шаг"));
        // The same window again, with the protocol of the previous run still in it.
        main->Execute(QStringLiteral("AModel1"));
        QCOMPARE(modal.Shown().size(), 2);
        QCOMPARE(rpgui::FindCommonForm<TFDemoOpti39>(), created);
        // The callback was queued once, so the second showing starts no new run and the text must
        // be unchanged.
        QCOMPARE(Lines(*created), protocol);

        // From start-up on, any minimiser without a target reports through the prompts.
        rp::TKV_Optimization_46 lonely;
        // No target is assigned, so Execute has nothing to minimise and must report it.
        lonely.Execute();
        QVERIFY(prompts.HasText(QStringLiteral("Целевая функция ?")));
        rpgui::ShutDown();
        // DefaultNotice is static and outlives this test; clearing it keeps the next test from
        // relying on what start-up installed.
        rp::TKV_Optimization::DefaultNotice = nullptr;
    }

    void missingTargetNoticeGoesThroughThePrompts() {
        ScriptedPrompts prompts;
        TFDemoOpti39 w;
        // Removed after construction, so the click finds the window's minimiser without a target.
        w.OPTI.OnCalcTarget = nullptr;
        QTest::mouseClick(w.BCalc, Qt::LeftButton);
        QCOMPARE(prompts.Texts(), QStringList{QStringLiteral("Целевая функция ?")});
        // Not even the caption is written when the run cannot start.
        QVERIFY(w.Memo1->toPlainText().isEmpty());
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDemoOpti)
#include "test_demo_opti.moc"
