// The monkey test with a source array of two points: every command of the main window, every window
// it opens, every action and button of each (see test_monkey.h).
#include "test_monkey.h"

class TestMonkeyTwoPoints : public QObject {
    Q_OBJECT
  private slots:
    void everyCommandAndWindow() {
        {
            monkey::Runner run(monkey::Source::TwoPoints);
            run.WalkCommands();
        }
        monkey::Report();
    }
};

RP_MONKEY_MAIN(TestMonkeyTwoPoints)
#include "test_monkey_twopoints.moc"
