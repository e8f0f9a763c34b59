// The monkey test with a source array with no points: every command of the main window, every
// window it opens, every action and button of each (see test_monkey.h).
#include "test_monkey.h"

class TestMonkeyNoPoints : public QObject {
    Q_OBJECT
  private slots:
    void everyCommandAndWindow() {
        {
            monkey::Runner run(monkey::Source::NoPoints);
            run.WalkCommands();
        }
        monkey::Report();
    }
};

RP_MONKEY_MAIN(TestMonkeyNoPoints)
#include "test_monkey_nopoints.moc"
