// The network stack is mapped only once Orvella goes to the web, through the network module. Run in a process of
// its own (the network_module test), so no earlier test has opened a line.
#include "web/Downloader.h"
#include "web/HttpLine.h"

#include "WebStandIn.h"
#include "MappedLibraries.h"
#include "TestRegistry.h"

#include <QtTest>

#include <optional>

class NetworkModuleTest : public QObject {
    Q_OBJECT

private slots:
    void theModuleComesWithTheFirstLine()
    {
        if (qEnvironmentVariableIsEmpty("ORVELLA_TEST_CLASS"))
            QSKIP("run alone (the network_module test): other tests open lines first");
        QVERIFY(!isMapped("liborvella_network.so"));

        std::unique_ptr<HttpLine> line = HttpLine::open();
        QVERIFY(line != nullptr);
        QVERIFY(isMapped("liborvella_network.so"));

        // A download over the module's line, redirect and all, and a second line from the loaded module.
        WebStandIn web;
        web.route("/moved", {302, "text/plain\r\nLocation: /art.jpg", {}});
        web.route("/art.jpg", {200, "image/jpeg", WebStandIn::jpeg()});
        Downloader downloader(line.get(), {3000, 10000, "Orvella-test"});
        std::optional<Downloader::Result> answer;
        downloader.get(QUrl(QString::fromLatin1(web.base() + "/moved")), 1 << 20, Downloader::Expect::Picture,
                       [&](const Downloader::Result& result) { answer = result; });
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        QVERIFY2(answer->ok(), qPrintable(answer->detail));
        QCOMPARE(answer->body, WebStandIn::jpeg());
        QCOMPARE(answer->url.path(), QStringLiteral("/art.jpg"));
        QVERIFY(HttpLine::open() != nullptr);
    }
};

ORVELLA_TEST(NetworkModuleTest)
#include "tst_NetworkModule.moc"
