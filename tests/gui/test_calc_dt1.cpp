// The spacing and angle calculator window: live recalculation of d and 2θ, its two messages,
// the log commands and printing.
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "gui/crystallography/UCalc_dt1.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"

using rpgui::TFCalc_dt1;

namespace {

// Compared character for character: both with the window's message label, the second also with the
// message box.
const QString kBadHKL = QStringLiteral("Недопустимая комбинация HKL");
const QString kBadD = QStringLiteral("Недопустимое значение d");

}  // namespace

class TestCalcDt1 : public MainWindowTest {
    Q_OBJECT
  public:
    TestCalcDt1() : MainWindowTest(1000, 700) {}

  private:
    // Opens the calculator by its command, as a menu would. Returns null when the number of child
    // forms did not grow by exactly one or the last form is of another class, so callers check the
    // result before using it.
    TFCalc_dt1* Open() {
        const int before = main->ChildForms().size();
        main->Execute(QStringLiteral("ACalc_DTeta"));
        if (main->ChildForms().size() != before + 1) return nullptr;
        return qobject_cast<TFCalc_dt1*>(main->ChildForms().last());
    }

  private slots:
    void opensWithTheDefaultsAndTheirResult() {
        TFCalc_dt1* w = Open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Расчет d и teta"));
        // Numbers are shown with a decimal comma, and the tests compare the text itself, digits
        // and all.
        QCOMPARE(w->EDa->text(), QStringLiteral("2,950"));
        QCOMPARE(w->Edc->text(), QStringLiteral("4,686"));
        QCOMPARE(w->EdL->text(), QStringLiteral("1,54178"));
        QCOMPARE(w->SEH->value(), 1);
        QCOMPARE(w->SEK->value(), 0);
        QCOMPARE(w->SEL->value(), 0);
        // For (1 0 0) the spacing is a * √3 / 2 = 2.950 * 0.8660 = 2.5548, and the angle is 2 *
        // asin(1.54178 / (2 * 2.5548)) = 35.125 degrees.
        QCOMPARE(w->Lbd->text(), QStringLiteral("2,5548"));
        QCOMPARE(w->Lbt->text(), QStringLiteral("35,125"));
        // The caption has a Latin "c" among its Cyrillic letters; it is spliced in separately
        // because the two look alike in the source but do not compare equal.
        QCOMPARE(w->BBClear->text(),
                 QStringLiteral("Очи") + QLatin1Char('c') + QStringLiteral("тить"));
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
    }

    // Every input recomputes as it changes; indices enter through H² + K² + HK and L².
    void recomputesLiveOnEveryInput_data() {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("l");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("lambda");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("twoTheta");
        // Only L counts here: d = c / 2 = 4.686 / 2 = 2.3430.
        QTest::newRow("002") << 0 << 0 << 2 << "2,950"
                             << "1,54178"
                             << "2,3430"
                             << "38,418";
        // H² + K² + HK = 1 + 1 - 1 = 1, the same as for (1 0 0), so the default result must come
        // back. A formula that lost the sign of HK would give 3.
        QTest::newRow("1-10") << 1 << -1 << 0 << "2,950"
                              << "1,54178"
                              << "2,5548"
                              << "35,125";
        // The sum is 3, which gives d = a / 2 = 1.4750.
        QTest::newRow("110") << 1 << 1 << 0 << "2,950"
                             << "1,54178"
                             << "1,4750"
                             << "63,019";
        // A decimal point is read like a comma: 3.5 * 0.8660 = 3.0311.
        QTest::newRow("a with a point") << 1 << 0 << 0 << "3.5"
                                        << "1,54178"
                                        << "3,0311"
                                        << "29,468";
        // Both terms count: 1/d² = 1/2.5548² + 1/4.686² = 0.1988, so d = 2.2431. The shorter
        // wavelength changes the angle but not the spacing.
        QTest::newRow("Mo K-alpha") << 1 << 0 << 1 << "2,950"
                                    << "0,7107"
                                    << "2,2431"
                                    << "18,231";
    }
    void recomputesLiveOnEveryInput() {
        QFETCH(int, h);
        QFETCH(int, k);
        QFETCH(int, l);
        QFETCH(QString, a);
        QFETCH(QString, lambda);
        QFETCH(QString, d);
        QFETCH(QString, twoTheta);
        TFCalc_dt1* w = Open();
        QVERIFY(w);
        // L first, so that no intermediate state is (0 0 0).
        w->SEL->setValue(l);
        w->SEK->setValue(k);
        w->SEH->setValue(h);
        w->EDa->clear();
        // Typed key by key, so the window recomputes on unfinished numbers as well, starting from
        // the emptied field; the wavelength is set in one step instead.
        QTest::keyClicks(w->EDa, a);
        w->EdL->setText(lambda);
        QCOMPARE(w->Lbd->text(), d);
        QCOMPARE(w->Lbt->text(), twoTheta);
        // The unfinished input on the way must not have opened a message box, which would have
        // been recorded here.
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
    }

    // While typing, the messages stand in the window (no box takes the next keystrokes); the
    // command "d" shows the message of an unusable combination in a box.
    void showsItsTwoMessages() {
        TFCalc_dt1* w = Open();
        QVERIFY(w);
        QVERIFY(w->LbMessage->text().isEmpty());
        // (0 0 0): no spacing, no angle.
        w->SEH->setValue(0);
        // With all indices zero, 1/d² is zero and there is no spacing to show, hence the dashes in
        // both results.
        QCOMPARE(w->LbMessage->text(), kBadHKL);
        QCOMPARE(w->Lbd->text(), QStringLiteral("—"));
        QCOMPARE(w->Lbt->text(), QStringLiteral("—"));
        // Typed on into the spin box: the keys reach it, the message goes.
        w->SEH->selectAll();
        // The selection makes the typed 1 replace the 0 instead of being added to it.
        QTest::keyClicks(w->SEH, "1");
        QCOMPARE(w->SEH->value(), 1);
        QVERIFY(w->LbMessage->text().isEmpty());
        QCOMPARE(w->Lbd->text(), QStringLiteral("2,5548"));

        // λ/2d > 1: d is still shown.
        w->EdL->setText(QStringLiteral("6"));
        // 6 / (2 * 2.5548) = 1.17, and no angle has a sine above 1. The spacing does not depend on
        // the wavelength, so it stays.
        QCOMPARE(w->LbMessage->text(), kBadD);
        QCOMPARE(w->Lbd->text(), QStringLiteral("2,5548"));
        QCOMPARE(w->Lbt->text(), QStringLiteral("—"));

        // A constant or a wavelength that is not a number.
        w->EdL->setText(QStringLiteral("1,54178"));
        w->Edc->setText(QStringLiteral("x"));
        // c drops out of the formula when L = 0, as here, yet an unreadable c still counts as an
        // unusable combination.
        QCOMPARE(w->LbMessage->text(), kBadHKL);
        w->EdL->setText(QStringLiteral("y"));
        // With both inputs unreadable the spacing message goes first; the wavelength message
        // appears once c is mended.
        QCOMPARE(w->LbMessage->text(), kBadHKL);
        w->Edc->setText(QStringLiteral("4,686"));
        QCOMPARE(w->LbMessage->text(), kBadD);
        QCOMPARE(w->Lbd->text(), QStringLiteral("2,5548"));
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));

        // The explicit command "d" says it in a box, then logs as it always does.
        QTest::mouseClick(w->BBadd_dt, Qt::LeftButton);
        // The wavelength still reads "y", so the command has one message to show, and it is the
        // first box of this test.
        QCOMPARE(prompts->Texts(), QStringList{kBadD});
        QCOMPARE(w->Memo1->toPlainText().split('\n').size(), 1);
    }

    void logCommands() {
        TFCalc_dt1* w = Open();
        QVERIFY(w);
        QTest::mouseClick(w->BBAdd_acl, Qt::LeftButton);
        QTest::mouseClick(w->BBadd_dt, Qt::LeftButton);
        // H changes from 1 straight to -1 while the other indices are still 0, so the combination
        // never passes through (0 0 0).
        w->SEH->setValue(-1);
        w->SEK->setValue(2);
        w->SEL->setValue(3);
        QTest::mouseClick(w->BBadd_dt, Qt::LeftButton);
        // The last line takes d and the angle from the window's labels: what is checked is that
        // the log agrees with the display, not the values themselves.
        const QStringList expected = {
            QStringLiteral("a=2,950   c=4,686   l=1,54178"),
            QStringLiteral("  HKL = 1 0 0      D=2,5548    2teta=35,125"),
            QStringLiteral("  HKL = -1 2 3      D=") + w->Lbd->text() +
                QStringLiteral("    2teta=") + w->Lbt->text(),
        };
        // A line break after the last entry would give a fourth, empty piece and fail the
        // comparison.
        QCOMPARE(w->Memo1->toPlainText().split('\n'), expected);

        // Clearing asks first; "no" keeps the log.
        prompts->QueueAnswer(rpgui::Answer::No);
        QTest::mouseClick(w->BBClear, Qt::LeftButton);
        QCOMPARE(prompts->Texts().last(),
                 QStringLiteral("Вы собираетесь замочить текст.  Продолжить?"));
        // The question offers no Cancel, so without a queued reply ScriptedPrompts would answer
        // No; the clearing further down needs its Yes queued.
        QCOMPARE(prompts->Calls().last().buttons, rpgui::ButtonsYesNo);
        QCOMPARE(w->Memo1->toPlainText().split('\n').size(), 3);
        prompts->QueueAnswer(rpgui::Answer::Yes);
        QTest::mouseClick(w->BBClear, Qt::LeftButton);
        QVERIFY(w->Memo1->toPlainText().isEmpty());

        // Saving is not offered; printing goes through the printer dialog.
        prompts->Clear();
        QTest::mouseClick(w->BBSave, Qt::LeftButton);
        // The record was cleared just before, so the list holds this message alone.
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Облом делать!")});
        // The dialog is declined, so the test needs no printer; it checks that the command asked
        // for one exactly once.
        prompts->QueuePrinter(false);
        QTest::mouseClick(w->SBPrint, Qt::LeftButton);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Printer).size(), 1);
    }
};

QTEST_MAIN(TestCalcDt1)
#include "test_calc_dt1.moc"
