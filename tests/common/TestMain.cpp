#include "TestRegistry.h"
#include "platform/ProcessSetup.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstdio>

std::vector<TestRegistry::Factory>& TestRegistry::factories()
{
    static std::vector<Factory> list;
    return list;
}

namespace {

// The exit status ctest takes for "skipped" (SKIP_RETURN_CODE in tests/CMakeLists.txt).
constexpr int kSkipped = 77;

// QtTest ends a class whose tests were all skipped (a tool missing, say) as if it had passed; its JUnit report
// tells the two apart: something skipped, and no test function but initTestCase and cleanupTestCase ran through.
bool everyTestSkipped(const QString& report)
{
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    bool skipped = false;
    bool ran = false;
    QString testCase;
    bool testCaseSkipped = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("testcase")) {
            testCase = xml.attributes().value(QLatin1String("name")).toString();
            testCaseSkipped = false;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("skipped")) {
            testCaseSkipped = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("testcase")) {
            skipped = skipped || testCaseSkipped;
            const bool frame = testCase.startsWith(QLatin1String("initTestCase")) ||
                               testCase.startsWith(QLatin1String("cleanupTestCase"));
            ran = ran || (!testCaseSkipped && !frame);
        }
    }
    return skipped && !ran && !xml.hasError();
}

// Arguments that choose QtTest's output themselves are passed on as they are, without the report.
bool choosesOutput(int argc, char** argv)
{
    static const QByteArrayList options{"-o",   "-txt",      "-csv",      "-xml",     "-lightxml",
                                        "-tap", "-junitxml", "-xunitxml", "-teamcity"};
    for (int i = 1; i < argc; ++i) {
        if (options.contains(QByteArray(argv[i])))
            return true;
    }
    return false;
}

}  // namespace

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
    // Classes with a ctest entry of their own (comma-separated) stay out of their folder's run.
    const QByteArrayList excluded = qgetenv("ORVELLA_TEST_EXCLUDE").split(',');
    const QTemporaryDir reports;
    const bool report = reports.isValid() && !choosesOutput(argc, argv);
    int failures = 0;
    bool found = false;
    QByteArrayList skipped;
    for (const auto& make : TestRegistry::factories()) {
        std::unique_ptr<QObject> test = make();
        const QByteArray name = test->metaObject()->className();
        if (only.isEmpty() ? excluded.contains(name) : only != name)
            continue;
        found = true;
        const QString file = reports.filePath(QString::fromLatin1(name) + QLatin1String(".xml"));
        std::vector<QByteArray> extra;
        if (report)
            extra = {"-o", "-,txt", "-o", QFile::encodeName(file) + ",junitxml"};
        std::vector<char*> args(argv, argv + argc);
        for (QByteArray& arg : extra)
            args.push_back(arg.data());
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
        if (report && everyTestSkipped(file))
            skipped.append(name);
    }
    if (!only.isEmpty() && !found) {
        std::fprintf(stderr, "No test class %s here\n", only.constData());
        return 1;
    }
    if (failures != 0)
        return 1;
    if (!skipped.isEmpty()) {
        std::fprintf(stderr, "Every test of %s was skipped\n", skipped.join(", ").constData());
        return kSkipped;
    }
    return 0;
}
