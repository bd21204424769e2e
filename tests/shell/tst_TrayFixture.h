#pragma once

#include "FakePorts.h"

#include "desktop/CoverWindow.h"
#include "windows/AppWindow.h"
#include "app/TrayHost.h"

#include <QCoreApplication>

// A window of the program that is only there to be unloaded, raised or counted.
class TrayStubForm : public AppWindow {
public:
    TrayStubForm(AppContext& context, const QString& name, int& loads)
        : AppWindow(context, name)
        , m_loads(loads)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        resize(40, 40);
    }
    void onLoad() override
    {
        ++m_loads;
        show();
    }

private:
    int& m_loads;
};

// The main and cover windows for real; case and notifier windows as stand-ins.
struct TrayFixture {
    TrayFixture()
    {
        t.player.present = true;
        t.forms.registerWindow(QStringLiteral("frmIni"), [](AppContext& c) { return new TrayHost(c); });
        t.forms.registerWindow(QStringLiteral("frmCover"), [](AppContext& c) { return new CoverWindow(c); });
        for (const QString& name : {QStringLiteral("frmCase"), QStringLiteral("frmBack"), QStringLiteral("frmLabel")})
            t.forms.registerWindow(name,
                                   [this, name](AppContext& c) { return new TrayStubForm(c, name, loads[name]); });
    }

    TrayHost* loadIni()
    {
        t.forms.load(QStringLiteral("frmIni"));
        return t.forms.get<TrayHost>(QStringLiteral("frmIni"));
    }
    CoverWindow* cover() const { return t.forms.get<CoverWindow>(QStringLiteral("frmCover")); }
    AppWindow* caseWindow() const { return t.forms.form(QStringLiteral("frmCase")); }
    // The notifier windows as a song change leaves them.
    void openNotifier()
    {
        t.forms.load(QStringLiteral("frmBack"));
        t.forms.load(QStringLiteral("frmLabel"));
    }
    bool notifierRestarted() const
    {
        const CoverWindow* c = cover();
        return !t.forms.isLoaded(QStringLiteral("frmBack")) && !t.forms.isLoaded(QStringLiteral("frmLabel")) &&
               c != nullptr && c->showTimer.isActive();
    }
    // Unloaded windows go on the next turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    TestPlatform t;
    std::map<QString, int> loads;
};
