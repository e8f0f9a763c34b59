// The English interface: the language setting kept in the configuration folder, the windows'
// and Qt's own texts in English once it is installed, the core's messages with them.
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "MainWindowTest.h"
#include "core/common/Language.h"
#include "gui/shell/Frame.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/Language.h"
#include "gui/shell/RecentFiles.h"

using rp::TLanguage;

namespace {

QStringList MenuTitles(QMenuBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions())
        if (a->isVisible()) out << a->text();
    return out;
}

QMenu* SubMenu(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
}

// The label of the name field of Qt's own file dialog.
QString FileDialogNameLabel() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return dialog.labelText(QFileDialog::FileName);
}

}  // namespace

class TestLanguage : public MainWindowTest {
    Q_OBJECT
  private:
    QTemporaryDir FConfig;

  private slots:
    void initTestCase() {
        rpgui::SetConfigFolder(FConfig.path());
        QVERIFY(rpgui::InstallTranslations(*qApp, TLanguage::English));
        MainWindowTest::initTestCase();
    }
    void cleanupTestCase() {
        MainWindowTest::cleanupTestCase();
        rpgui::InstallTranslations(*qApp, TLanguage::Russian);
        rpgui::SetConfigFolder(QString());
    }

    void theMainWindowSpeaksEnglish() {
        QCOMPARE(rp::InterfaceLanguage(), TLanguage::English);
        QCOMPARE(MenuTitles(main->menuBar()), QStringList({"&File", "&Windows", "&Calculation",
                                                           "&Utilities", "&Information", "Demos"}));
        QCOMPARE(main->Action("ADiv")->text(), QStringLiteral("Decomposition"));
        QCOMPARE(main->Action("ADiv")->statusTip(),
                 QStringLiteral("Decomposition of overlapping peaks"));
        // The language is found under the same words in either language.
        QMenu* utilities = nullptr;
        for (QAction* a : main->menuBar()->actions())
            if (a->text() == "&Utilities") utilities = a->menu();
        QVERIFY(utilities);
        QMenu* language = SubMenu(utilities, "Язык / Language");
        QVERIFY(language);
        QCOMPARE(language->actions().size(), 2);
        QCOMPARE(language->actions()[0]->text(), QStringLiteral("Русский"));
        QCOMPARE(language->actions()[1]->text(), QStringLiteral("English"));
        // Qt's own dialogs: its English texts, not those of its Russian translation.
        QCOMPARE(FileDialogNameLabel(), QStringLiteral("File &name:"));
        // The help: the English pages, with the pages of the windows' help contexts.
        QVERIFY(rpgui::DocDir().endsWith(QStringLiteral("/doc/en")));
        for (int ctx : {1, 900, 901, 903, 904})
            QVERIFY(QFile::exists(rpgui::DocDir() + '/' + rpgui::HelpPageFor(ctx)));
        main->Action("AHelp1")->trigger();
        auto* help = main->findChild<rpgui::THelpWindow*>();
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("Help — Diffraction Profiles"));
        QVERIFY(help->Browser()->source().toString().endsWith(QStringLiteral("en/index.html")));
        help->close();
    }

    void theChoiceIsKeptForTheNextStart() {
        const QString file = rpgui::SettingsFile(FConfig.path());
        QVERIFY(!rpgui::LanguageSetting().has_value());
        main->Execute("ALanguageRussian");
        QVERIFY(prompts->Texts().join('\n').contains("The interface language changes"));
        QCOMPARE(rpgui::LanguageSetting(), TLanguage::Russian);
        QCOMPARE(rpgui::ChosenLanguage(), TLanguage::Russian);
        QCOMPARE(rp::InterfaceLanguage(), TLanguage::English);  // this run stays as it began
        prompts->Clear();
        // The language of the run again: kept, and nothing to say.
        main->Execute("ALanguageEnglish");
        QVERIFY(prompts->Calls().isEmpty());
        QCOMPARE(rpgui::ChosenLanguage(), TLanguage::English);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Language=en"));
        f.close();
        // A value the program does not know leaves the choice to the locale.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Interface]\nLanguage=de\n");
        f.close();
        QVERIFY(!rpgui::LanguageSetting().has_value());
        QCOMPARE(rpgui::ChosenLanguage(), rp::LanguageFromEnvironment());
    }

    void russianComesBackWhole() {
        QVERIFY(rpgui::InstallTranslations(*qApp, TLanguage::Russian));
        QCOMPARE(rp::InterfaceLanguage(), TLanguage::Russian);
        QCOMPARE(QCoreApplication::translate("Commands", "Разделение"),
                 QStringLiteral("Разделение"));
        QCOMPARE(FileDialogNameLabel(), QStringLiteral("&Имя файла:"));
        QVERIFY(rpgui::InstallTranslations(*qApp, TLanguage::English));
        QCOMPARE(QCoreApplication::translate("Commands", "Разделение"),
                 QStringLiteral("Decomposition"));
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
