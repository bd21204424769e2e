#include "TestRegistry.h"
#include "platform/ProcessSetup.h"

#include <QApplication>
#include <QtTest>

std::vector<TestRegistry::Factory>& TestRegistry::factories()
{
    static std::vector<Factory> list;
    return list;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own process switches, so the tests meet the libraries as it does.
    ProcessSetup::prepare();
    QApplication app(argc, argv);
    app.setApplicationName("Orvella");
    app.setQuitOnLastWindowClosed(false);
    // One test class alone, when a run under other conditions (another dpi, other fonts) is about that class.
    const QByteArray only = qgetenv("ORVELLA_TEST_CLASS");
    int failures = 0;
    for (const auto& make : TestRegistry::factories()) {
        std::unique_ptr<QObject> test = make();
        if (!only.isEmpty() && only != test->metaObject()->className())
            continue;
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
