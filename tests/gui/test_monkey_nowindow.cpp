// The monkey test with no window at all (every command that needs an array finds none): every
// command of the main window, every window it opens, every action and button of each (see
// test_monkey.h).
#include "test_monkey.h"

class TestMonkeyNoWindow : public QObject {
    Q_OBJECT
  private slots:
    void everyCommandAndWindow() {
        {
            monkey::Runner run(monkey::Source::NoWindow);
            run.WalkCommands();
        }
        monkey::Report();
    }
};

RP_MONKEY_MAIN(TestMonkeyNoWindow)
#include "test_monkey_nowindow.moc"
